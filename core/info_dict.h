#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// An information table: label and value texts in the order they were first added. A value beginning
// with "#" makes its label a heading, one beginning with "=" gets a copy button.
class InfoDict {
public:
    using Row = QPair<QString, QString>;

    // Adding a label that is already present replaces its value in its first place.
    void set(const QString& label, const QString& value) {
        for (Row& row : rows_) {
            if (row.first == label) {
                row.second = value;
                return;
            }
        }
        rows_.append({label, value});
    }
    // A generated row (one per account, one per period) stays even when its label equals another's.
    void append_row(const QString& label, const QString& value) { rows_.append({label, value}); }

    const QList<Row>& rows() const { return rows_; }
    int size() const { return static_cast<int>(rows_.size()); }
    bool contains(const QString& label) const {
        for (const Row& row : rows_) {
            if (row.first == label) {
                return true;
            }
        }
        return false;
    }
    // The value of the first row of that label; the empty text when there is none.
    QString value(const QString& label) const {
        for (const Row& row : rows_) {
            if (row.first == label) {
                return row.second;
            }
        }
        return {};
    }
    QStringList labels() const {
        QStringList list;
        for (const Row& row : rows_) {
            list.append(row.first);
        }
        return list;
    }

private:
    QList<Row> rows_;
};
