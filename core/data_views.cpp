/*
 * Turns stored account and record rows into the lists the views show, and carries out the account
 * and booking changes made from them. Reads run in one direction: a table is fetched, the main ids
 * in it are resolved to names, and the rows are then copied, grouped or sorted into view structs.
 * The text helpers at the top decide how a missing cell shows and how lists are ordered, so
 * booking by a shown text relies on the same rules as the sums. Changes run inside run_confirmed
 * as a callable that writes and then returns a check of the touched ids. Storing new accounts also
 * depends on accounts_tried, which carries over from one failed call to the next.
 */
#include "core/data_views.h"

#include <QSet>
#include <algorithm>
#include <iostream>

#include "sqlite_db_conn/sqlite_user_db.h"

namespace view_text {

// UTF-16 units ordered so that surrogates (characters beyond the basic plane) come after every other
// unit: then comparing units compares code points.
static char16_t code_point_rank(char16_t unit) {
    // Units from 0xE000 up move down by 0x800 into the gap that the surrogates leave: 0xFF21
    // becomes 0xF721.
    if (unit >= 0xE000) {
        return static_cast<char16_t>(unit - 0x800);
    }
    // Surrogates, 0xD800 to 0xDFFF, move to the top range 0xF800 to 0xFFFF. The two shifts swap
    // the blocks without overlap, so different units keep different ranks.
    if (unit >= 0xD800) {
        return static_cast<char16_t>(unit + 0x2000);
    }
    return unit;
}

// The first differing unit decides, by rank. U+1F600 starts with the unit 0xD83D, which as a plain
// number would sort before U+FF21; ranked, 0xF83D comes after 0xF721, as the code points do.
int compare(const QString& first, const QString& second) {
    const qsizetype length = std::min(first.size(), second.size());
    for (qsizetype i = 0; i < length; ++i) {
        char16_t a = first.at(i).unicode();
        char16_t b = second.at(i).unicode();
        if (a != b) {
            return code_point_rank(a) < code_point_rank(b) ? -1 : 1;
        }
    }
    // With no difference in the common length, one text is a prefix of the other and the shorter
    // comes first, which also puts the empty text ahead of the rest.
    if (first.size() == second.size()) {
        return 0;
    }
    return first.size() < second.size() ? -1 : 1;
}

// Only kind 0, a sub-account, gets the main account's name and the arrow in front; for other kinds
// main_name is ignored.
QString full_name(int account_kind, const QString& main_name, const QString& name) {
    return account_kind == 0 ? main_name + QString::fromUtf8("   \u2B9E   ") + name : name;
}

bool less(const QString& first, const QString& second) { return compare(first, second) < 0; }

}  // namespace view_text

using view_text::text;

AccountNames::AccountNames(QMap<int, QString> existing_names, QString missing_account_text)
    : existing(std::move(existing_names)), missing_account(std::move(missing_account_text)) {}

AccountNames AccountNames::of(const AccountTable& accounts, QString missing_account) {
    QMap<int, QString> names;
    // Keys are account ids, so if an id came twice the later row's name would replace the earlier
    // one.
    for (const AccountTableRow& account : accounts) {
        names.insert(account.accountid, text(account.name));
    }
    return AccountNames(std::move(names), std::move(missing_account));
}

QString AccountNames::name(int account_id) const {
    auto found = existing.constFind(account_id);
    return found != existing.cend() ? *found : missing_account.arg(account_id);
}

// Goes by the row's own account_missing flag and not by the map, because the map handed to the
// views is built from main ids and need not hold the record's own account.
QString AccountNames::of(const RecordTableRow& record) const {
    return record.account_missing ? missing_account.arg(record.accountid) : text(record.name);
}

namespace {

// The account columns that every view takes from a stored row, in the shown form (a missing text is
// empty). Records, sum rows and account entries all carry them.
template <typename View, typename Row>
void copy_account_columns(View& view, const Row& row, const AccountNames& main_names) {
    // Row may be a record row or an account row; both need these column names, and the overloads
    // of AccountNames::of pick the right way to name the row's own account. A column added here
    // must exist in both row types and in all three view structs.
    view.account_id = row.accountid;
    view.account_kind = row.account_kind;
    view.main_id = row.main_id;
    view.main_name = main_names.name(row.main_id);
    view.name = main_names.of(row);
    view.group = text(row.group_name);
    view.description_text = text(row.description_text);
    view.project_label = text(row.project_label);
    view.order_label = text(row.order_label);
    view.process_label = text(row.process_label);
    view.response_code = text(row.response_code);
    view.response_texts_main = row.response_texts_main;
    view.response_texts = text(row.response_texts);
    view.external_booking = row.external_booking;
    view.bookable = row.bookable;
    view.date_expiration = row.date_expiration;
    view.available_hours = row.available_hours;
}

RecordView record_view(const RecordTableRow& row, const AccountNames& main_names) {
    RecordView view;
    copy_account_columns(view, row, main_names);
    view.passed_id = row.passedid;
    view.response_text = text(row.response_text);
    view.status = text(row.status);
    view.date_record = row.date_record;
    view.booked = row.booked;
    view.hours = row.hours;
    view.account_missing = row.account_missing;
    return view;
}

// A sum row with the account values of one record and no hours yet.
BookingSumRow sum_row(const RecordTableRow& row, const AccountNames& main_names) {
    // Hours start at 0 from the struct's default; callers rely on this when they add up the first
    // record with the others.
    BookingSumRow sum;
    copy_account_columns(sum, row, main_names);
    sum.response_text = text(row.response_text);
    return sum;
}

// The distinct shown response texts of the given records, in text order.
QStringList sorted_texts(const RecordTable& records, const QList<qsizetype>& indexes) {
    // Comparison is on the shown text, so a missing cell and an empty one count as the same text
    // and give one entry. The set answers the duplicate check while the list collects what is to
    // be sorted.
    QStringList texts;
    QSet<QString> seen;
    for (qsizetype i : indexes) {
        QString t = text(records[i].response_text);
        if (!seen.contains(t)) {
            seen.insert(t);
            texts.append(t);
        }
    }
    std::sort(texts.begin(), texts.end(), view_text::less);
    return texts;
}

// White space alone counts as blank, matching the rule that such stored texts are read as missing
// cells.
bool is_blank(const QString& response_text) { return response_text.trimmed().isEmpty(); }

}  // namespace

// The database manager is kept by reference and must outlive this object.
RecordViews::RecordViews(SqlUserDataManager& db, std::function<QString(const QString&)> text_of)
    : user_db(db), language_text(std::move(text_of)) {}

AccountNames RecordViews::names_of(const QList<int>& account_ids) {
    return AccountNames(
        account_ids.isEmpty() ? QMap<int, QString>{} : user_db.get_namedict_of_existing_accounts(account_ids),
        language_text("missing_account"));
}

// --- accounts ---------------------------------------------------------------------------------------------

AccountRecord RecordViews::create_time_account_dict(const QString& name, const QString& description_text,
                                                    const QString& project_label, const QString& order_label,
                                                    const QString& process_label,
                                                    const QString& response_code, int response_texts_main,
                                                    const QString& response_texts, int external_booking,
                                                    int account_kind, int main_id, const QString& group,
                                                    int bookable, const QDate& date_expiration,
                                                    double available_hours, const QString& status) {
    AccountRecord account;
    account.account_id = user_db.get_new_accountid();
    account.account_kind = account_kind;
    // A main account (kind 1) heads its own family, so the main_id argument is ignored for it.
    // With new id 7 and main_id 3, kind 1 stores main id 7 and kind 0 stores 3.
    account.main_id = account_kind == 1 ? account.account_id : main_id;
    account.name = name;
    account.description_text = description_text;
    account.project_label = project_label;
    account.order_label = order_label;
    account.process_label = process_label;
    account.response_code = response_code;
    account.response_texts_main = response_texts_main;
    account.response_texts = response_texts;
    account.external_booking = external_booking;
    account.status = status;
    account.group = group;
    account.bookable = bookable;
    account.date_expiration = date_expiration;
    account.available_hours = available_hours;
    account.sum_passed_times = 0.0;
    std::cout << response_texts.toStdString() << std::endl;
    return account;
}

// The one account already has its id from before the step, so the callable only hands it over and
// draws no new number.
void RecordViews::add_time_account_dict_to_user_db(const AccountRecord& account) {
    add_time_accounts([&] { return QList<AccountRecord>{account}; });
}

// The order inside the step matters: find what earlier tries left in the file, remove it, only
// then let the callable make the new accounts, store them, and return the check of their ids.
void RecordViews::add_time_accounts(const std::function<QList<AccountRecord>()>& accounts) {
    user_db.run_confirmed([&] {
        QList<int> tried_ids;
        for (const AccountRecord& tried : accounts_tried) {
            tried_ids.append(tried.account_id);
        }
        // Read whole before any goes: a sub-account reads its main account's name.
        const QMap<int, QString> standing = user_db.get_namedict_of_existing_accounts(tried_ids);
        QList<int> landed;
        for (const AccountRecord& tried : accounts_tried) {
            // The id alone is not enough, since it may by now belong to a different account; only
            // a row equal in all compared fields is taken back. The contains test comes first so
            // that details are read only for ids that exist.
            if (standing.contains(tried.account_id) && user_db.get_account_details(tried.account_id) == tried) {
                landed.append(tried.account_id);
            }
        }
        // Deleting waits until all comparisons are done. If a main account went while its
        // sub-account was still to be compared, the main name read with the sub-account could
        // differ and the sub-account would stay behind.
        for (int account_id : landed) {
            user_db.delete_account_by_id(account_id);
        }
        QList<int> ids;
        // Called only after the leftovers are gone, so numbers drawn inside it are based on the
        // table without them.
        for (const AccountRecord& account : accounts()) {
            if (!user_db.add_account(account)) {
                throw DbError("the account could not be stored");
            }
            ids.append(account.account_id);
            // Remembers the account as read back, not as passed in, so that the equality test of a
            // later try compares two values of the same stored form.
            accounts_tried.append(user_db.get_account_details(account.account_id));
        }
        return user_db.accounts_check(ids);
    });
    // Reached only when run_confirmed returns normally. If it throws, the list survives for the
    // next try to look through.
    accounts_tried.clear();
}

AccountRecord RecordViews::get_account_dict_by_account_id(int account_id) {
    return user_db.get_account_details(account_id);
}

QList<AccountListEntry> RecordViews::get_account_dict_list_by_search(const QString& search_mode,
                                                                     const QString& search_text) {
    std::optional<AccountTable> found = user_db.get_accounts_by_search_input(search_mode, search_text);
    // No result and an empty result are treated alike and give an empty list.
    if (!found || found->isEmpty()) {
        return {};
    }
    AccountTable accounts = *found;
    // For these two modes the hits serve only to find the families; the table is then replaced by
    // a fresh read of all accounts with those main ids. A hit on sub-account 8 of main account 5
    // thus also lists 5 and its other sub-accounts. Other modes list just the hits.
    if (search_mode == "name" || search_mode == "response_texts") {
        // A match brings its whole family, whatever the status of the others.
        QList<int> main_ids;
        for (const AccountTableRow& row : accounts) {
            if (!main_ids.contains(row.main_id)) {
                main_ids.append(row.main_id);
            }
        }
        accounts = user_db.get_accounts_by_main_id(main_ids);
    }
    return create_account_dict_list_group_list(accounts);
}

// Main names are looked up separately because the table may hold a sub-account without the row of
// its main account.
QList<AccountListEntry> RecordViews::create_account_dict_list_group_list(const AccountTable& accounts) {
    QList<int> main_ids;
    for (const AccountTableRow& row : accounts) {
        if (!main_ids.contains(row.main_id)) {
            main_ids.append(row.main_id);
        }
    }
    return tree_order(accounts, names_of(main_ids));
}

QList<AccountListEntry> RecordViews::tree_order(const AccountTable& accounts,
                                                const AccountNames& main_names) {
    QList<AccountListEntry> list;
    list.reserve(accounts.size());
    for (const AccountTableRow& row : accounts) {
        AccountListEntry entry;
        copy_account_columns(entry, row, main_names);
        entry.status = text(row.status);
        list.append(entry);
    }
    // Sorts by group, project, order and process label, then by family, main account first, then
    // name and id. The labels come before the main id, so a sub-account whose labels differ from
    // its main account's is listed apart from it.
    std::stable_sort(list.begin(), list.end(), [](const AccountListEntry& a, const AccountListEntry& b) {
        // The pairs hold pointers so that the texts are not copied for each comparison; the first
        // pair that differs decides.
        for (auto [x, y] :
             {std::pair{&a.group, &b.group}, std::pair{&a.project_label, &b.project_label},
              std::pair{&a.order_label, &b.order_label}, std::pair{&a.process_label, &b.process_label}}) {
            if (int c = view_text::compare(*x, *y); c != 0) {
                return c < 0;
            }
        }
        if (a.main_id != b.main_id) {
            return a.main_id < b.main_id;
        }
        // Descending on purpose: kind 1, the main account, goes above kind 0, its sub-accounts.
        if (a.account_kind != b.account_kind) {
            return a.account_kind > b.account_kind;
        }
        if (int c = view_text::compare(a.name, b.name); c != 0) {
            return c < 0;
        }
        // Ids settle accounts of equal name, which keeps the order the same from one read to the
        // next.
        return a.account_id < b.account_id;
    });
    return list;
}

QStringList RecordViews::get_all_account_groups(bool separation) {
    auto distinct_sorted = [](const QStringList& names, const QSet<QString>& leave_out) {
        QStringList list;
        // Starting the seen set with the texts to leave out, and with the marker, lets one test
        // drop both these and the duplicates.
        QSet<QString> seen = leave_out;
        seen.insert(" - ");
        for (const QString& name : names) {
            if (!seen.contains(name)) {
                seen.insert(name);
                list.append(name);
            }
        }
        std::sort(list.begin(), list.end(), view_text::less);
        return list;
    };
    const QStringList all_groups = user_db.get_all_account_groups();
    if (!separation) {
        return distinct_sorted(all_groups, {});
    }
    QStringList active = distinct_sorted(user_db.get_all_active_account_groups(), {});
    // A group that has both active and closed accounts counts as active and is left out here. With
    // active groups B and A and all groups A, B and C, the result is A, B, an empty entry, C.
    QStringList closed_only = distinct_sorted(all_groups, QSet<QString>(active.begin(), active.end()));
    // The empty entry is added even when one side has no groups, so a caller can split the list
    // there.
    return active + QStringList{QString()} + closed_only;
}

void RecordViews::update_account(const AccountRecord& account) {
    user_db.run_confirmed([&] {
        // Collects the ids of all accounts written, so that the check at the end covers the
        // sub-accounts as well as the account itself.
        QList<int> changed{account.account_id};
        if (account.account_kind == 1) {
            user_db.update_main_account(account);
            // Each sub-account is updated from the main account's record, with its own id passed
            // separately to say which row is meant.
            for (int sub_id : user_db.get_sub_accounts(account.account_id)) {
                user_db.update_linked_sub_account(sub_id, account);
                changed.append(sub_id);
            }
        } else {
            user_db.update_sub_account(account);
        }
        return user_db.accounts_check(changed);
    });
}

// Needs both tests: is_sub_account_without_main also answers false for a main account, which has
// nobody to hand records to.
bool RecordViews::can_transfer_records(const AccountRecord& account) {
    return account.account_kind == 0 && !is_sub_account_without_main(account);
}

void RecordViews::open_account(const AccountRecord& account) {
    user_db.run_confirmed([&] {
        // The ids are gathered before any account is opened, and the same list serves both the
        // writes and the check.
        QList<int> opened{account.account_id};
        if (account.account_kind == 1) {
            opened += user_db.get_sub_accounts(account.account_id);
        }
        for (int account_id : opened) {
            user_db.account_set_open(account_id);
        }
        return user_db.accounts_check(opened);
    });
}

bool RecordViews::is_sub_account_without_main(const AccountRecord& account) {
    if (account.account_kind != 0) {
        return false;
    }
    // Existence is tested before the details are read, so the kind is asked only of an account
    // that is there.
    if (user_db.get_namedict_of_existing_accounts({account.main_id}).isEmpty()) {
        return true;
    }
    // A main id that names a sub-account (the account itself included) names no main account either.
    return user_db.get_account_details(account.main_id).account_kind != 1;
}

void RecordViews::delete_account(const AccountRecord& account, bool transfer) {
    user_db.run_confirmed([&] {
        // Stands before the first write. A main account with transfer set ends here too, since
        // can_transfer_records holds only for kind 0.
        if (transfer && !can_transfer_records(account)) {
            throw DbError("database: account " + std::to_string(account.account_id) +
                          " has no main account to take its records; nothing was deleted");
        }
        if (account.account_kind == 1) {
            // For each sub-account the records go before the account row, and all sub-accounts go
            // before the main account.
            for (int sub_id : user_db.get_sub_accounts(account.account_id)) {
                user_db.delete_passed_time_by_account_id(sub_id);
                user_db.delete_account_by_id(sub_id);
            }
        } else if (transfer) {
            // Must run before the deletion below, which removes whatever records still carry this
            // account's id; once moved to the main id they are out of its reach.
            user_db.change_record_account_id(account.main_id, account.account_id);
        }
        user_db.delete_passed_time_by_account_id(account.account_id);
        user_db.delete_account_by_id(account.account_id);
        // Its records and sub-accounts go in the same step as the account itself.
        return user_db.accounts_check({account.account_id});
    });
}

// --- booking
// -------------------------------------------------------------------------------------------------

double RecordViews::check_unbooked_hours() { return user_db.check_unbooked_hours(true); }

// Each main id is asked for once, however many records share it. Ids without an account get no
// entry, which is what sum_head tests for.
AccountNames RecordViews::main_names_of(const RecordTable& records) {
    QList<int> main_ids;
    for (const RecordTableRow& row : records) {
        if (!main_ids.contains(row.main_id)) {
            main_ids.append(row.main_id);
        }
    }
    return names_of(main_ids);
}

// If record 12 is on account 8 with main id 5, its head is 5 while account 5 exists and 8 when it
// does not. Booking uses the same function, so a clicked sum row finds the records that made it.
int RecordViews::sum_head(const RecordTableRow& record, const AccountNames& main_names) {
    return main_names.exists(record.main_id) ? record.main_id : record.accountid;
}

QList<BookingSumRow> RecordViews::get_unbooked_record_dict_list_sum_list() {
    RecordTable records = user_db.get_passed_times_with_accounts(true, "unbooked");
    if (records.isEmpty()) {
        return {};
    }
    return sums_per_main_account(records, main_names_of(records));
}

QList<BookingSumRow> RecordViews::get_unbooked_record_dict_list_sum_subaccounts_list() {
    RecordTable records = user_db.get_passed_times_with_accounts(true, "unbooked");
    if (records.isEmpty()) {
        return {};
    }
    return sums_per_account(records, main_names_of(records));
}

// Needs no test for an empty table here, as the list builder makes it.
DayList RecordViews::get_unbooked_record_dict_list_date_list() {
    return create_record_dict_list_date_list(user_db.get_passed_times_with_accounts(true, "unbooked"));
}

// Groups record positions by head, then gives one row per shown text in each group. Three records
// under main account 5 with 2 h "a", 1.5 h "b" and 0.5 h "a" give the rows "a" with 2.5 h and "b"
// with 1.5 h. Rows come by ascending head id, then by text.
QList<BookingSumRow> RecordViews::sums_per_main_account(const RecordTable& records,
                                                        const AccountNames& main_names) {
    QMap<int, QList<qsizetype>> by_main;
    for (qsizetype i = 0; i < records.size(); ++i) {
        by_main[sum_head(records[i], main_names)].append(i);
    }
    QList<BookingSumRow> rows;
    for (auto it = by_main.cbegin(); it != by_main.cend(); ++it) {
        for (const QString& response_text : sorted_texts(records, it.value())) {
            // Filled by the first record with this text. Since the texts were taken from these
            // same records, at least one matches and the row is set when it is appended.
            std::optional<BookingSumRow> row;
            for (qsizetype i : it.value()) {
                if (text(records[i].response_text) != response_text) {
                    continue;
                }
                if (!row) {
                    // The other values come from the first record, which may be a sub-account's.
                    row = sum_row(records[i], main_names);
                    // Replaces the identity copied from the first record so that the row stands
                    // for the head. Its account_id is also the id that
                    // set_unbooked_times_sum_by_main_id compares with sum_head.
                    row->account_id = it.key();
                    row->main_id = it.key();
                    row->account_kind = 1;
                    // A row of its own, when the main account is missing, shows the account's own name.
                    row->name =
                        main_names.exists(it.key()) ? main_names.name(it.key()) : main_names.of(records[i]);
                    row->main_name = row->name;
                }
                row->hours += records[i].hours;
            }
            rows.append(*row);
        }
    }
    return rows;
}

QList<BookingSumRow> RecordViews::sums_per_account(const RecordTable& records,
                                                   const AccountNames& main_names) {
    QMap<int, QMap<int, QList<qsizetype>>> by_main_and_account;
    for (qsizetype i = 0; i < records.size(); ++i) {
        by_main_and_account[records[i].main_id][records[i].accountid].append(i);
    }
    QList<BookingSumRow> rows;
    // Both maps iterate by ascending key, so rows come by main id, then account id, then text.
    for (const auto& accounts : by_main_and_account) {
        for (const QList<qsizetype>& indexes : accounts) {
            for (const QString& response_text : sorted_texts(records, indexes)) {
                std::optional<BookingSumRow> row;
                for (qsizetype i : indexes) {
                    if (text(records[i].response_text) != response_text) {
                        continue;
                    }
                    if (!row) {
                        row = sum_row(records[i], main_names);
                    }
                    row->hours += records[i].hours;
                }
                rows.append(*row);
            }
        }
    }
    return rows;
}

void RecordViews::set_unbooked_times_sum_by_main_id(int main_id, const QString& response_text) {
    user_db.run_confirmed([&] {
        QList<int> account_ids;
        // Read again inside the step, with the same query as the sum views, so the accounts are
        // those of the row as the database stands now. Only accounts are picked here; the match on
        // the text is left to book_accounts_text.
        const RecordTable records = user_db.get_passed_times_with_accounts(true, "unbooked");
        const AccountNames main_names = main_names_of(records);
        for (const RecordTableRow& row : records) {
            // An account is taken once even if it has many records, so that its records are not
            // booked twice.
            if (sum_head(row, main_names) == main_id && !account_ids.contains(row.accountid)) {
                account_ids.append(row.accountid);
            }
        }
        return user_db.records_check(book_accounts_text(account_ids, response_text));
    });
}

void RecordViews::set_unbooked_times_sum_by_account_id(int account_id, const QString& response_text) {
    user_db.run_confirmed([&] { return user_db.records_check(book_accounts_text({account_id}, response_text)); });
}

// Returns the ids it booked so that the caller can have those records checked. It opens no step of
// its own and is to be called inside run_confirmed.
QList<RecordId> RecordViews::book_accounts_text(const QList<int>& account_ids, const QString& response_text) {
    QList<RecordId> booked;
    if (account_ids.isEmpty()) {
        return booked;
    }
    // A text with visible characters can be matched by the database as stored, one account at a
    // time. A blank one cannot, because several stored forms show as the same empty text.
    if (!is_blank(response_text)) {
        for (int account_id : account_ids) {
            booked += user_db.set_unbooked_accound_time_sum_booked(account_id, response_text);
        }
        return booked;
    }
    // Blank stored texts all show as the empty text; they are found record by record.
    for (const RecordTableRow& row : user_db.get_passed_times_with_accounts()) {
        // A missing cell is how a blank stored text arrives here. The booked test leaves out
        // records that are booked already, so they are neither written nor reported.
        if (account_ids.contains(row.accountid) && !row.response_text && row.booked == 0) {
            user_db.set_unbooked_time_booked(row.passedid);
            booked.append(row.passedid);
        }
    }
    return booked;
}

void RecordViews::set_unbooked_times_by_passed_id(RecordId passed_id) {
    user_db.run_confirmed([&] {
        user_db.set_unbooked_time_booked(passed_id);
        // The check covers just this one record, whatever else shares its account or text.
        return user_db.records_check({passed_id});
    });
}

// --- records
// ---------------------------------------------------------------------------------------------------

DayList RecordViews::get_passed_record_dict_list_date_list() {
    return create_record_dict_list_date_list(user_db.get_passed_times_with_accounts(true));
}

// Returns early on an empty table, which saves the query for names.
DayList RecordViews::create_record_dict_list_date_list(const RecordTable& records) {
    if (records.isEmpty()) {
        return {};
    }
    return day_list(records, main_names_of(records));
}

DayList RecordViews::day_list(const RecordTable& records, const AccountNames& main_names) {
    // Sorts pointers instead of copying whole rows. They point into records, which must stay
    // unchanged until the views are built.
    QList<const RecordTableRow*> order;
    order.reserve(records.size());
    for (const RecordTableRow& row : records) {
        order.append(&row);
    }
    // Newest date first, then main id, account id and record id ascending. The record id as last
    // key gives records of the same day and account a fixed order, which std::sort alone does not
    // promise.
    std::sort(order.begin(), order.end(), [](const RecordTableRow* a, const RecordTableRow* b) {
        if (a->date_record != b->date_record) {
            return a->date_record > b->date_record;
        }
        if (a->main_id != b->main_id) {
            return a->main_id < b->main_id;
        }
        if (a->accountid != b->accountid) {
            return a->accountid < b->accountid;
        }
        return a->passedid < b->passedid;
    });
    DayList days;
    for (const RecordTableRow* row : order) {
        // Works only because the sort put equal dates next to each other. The empty test must come
        // first, since last() needs an element; first() is fine because a new day gets its record
        // right after it is added.
        if (days.isEmpty() || days.last().first().date_record != row->date_record) {
            days.append(QList<RecordView>{});
        }
        days.last().append(record_view(*row, main_names));
    }
    return days;
}
