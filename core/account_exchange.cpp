#include "core/account_exchange.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "core/account_input.h"

namespace account_exchange {

QString date_text(const QDate& date) {
    if (!date.isValid() || account_input::is_no_date(date)) {
        return QString();
    }
    return date.toString("dd.MM.yyyy");
}

AccountRecord record_of(const AccountListEntry& e) {
    AccountRecord r;
    r.account_id = e.account_id;
    r.account_kind = e.account_kind;
    r.main_id = e.main_id;
    r.name = e.name;
    r.description_text = e.description_text;
    r.project_label = e.project_label;
    r.order_label = e.order_label;
    r.process_label = e.process_label;
    r.response_code = e.response_code;
    r.response_texts_main = e.response_texts_main;
    r.response_texts = e.response_texts;
    r.external_booking = e.external_booking;
    r.status = e.status;
    r.group = e.group;
    r.bookable = e.bookable;
    r.date_expiration = e.date_expiration;
    r.available_hours = e.available_hours;
    r.main_name = e.main_name;
    return r;
}

namespace {

// Every member an account object can have; each form picks its members in its own order.
ordered_json members_of(const AccountRecord& a) {
    auto s = [](const QString& text) { return json_util::to_std(text); };
    ordered_json o = ordered_json::object();
    o["account_id"] = a.account_id;
    o["account_kind"] = a.account_kind;
    o["main_id"] = a.main_id;
    o["main_name"] = s(a.main_name.value_or(QString()));
    o["name"] = s(a.name);
    o["description_text"] = s(a.description_text);
    o["project_label"] = s(a.project_label);
    o["order_label"] = s(a.order_label);
    o["process_label"] = s(a.process_label);
    o["response_code"] = s(a.response_code);
    o["response_texts_main"] = a.response_texts_main;
    o["response_texts"] = s(a.response_texts);
    o["external_booking"] = a.external_booking;
    o["status"] = s(a.status);
    o["group"] = s(a.group);
    o["bookable"] = a.bookable;
    o["date_expiration"] = s(date_text(a.date_expiration));
    o["available_hours"] = static_cast<double>(a.available_hours);
    o["sum_passed_times"] = static_cast<double>(a.sum_passed_times.value_or(0.0));
    return o;
}

ordered_json in_order(const ordered_json& members, std::initializer_list<const char*> keys) {
    ordered_json o = ordered_json::object();
    for (const char* key : keys) {
        o[key] = members.at(key);
    }
    return o;
}

}  // namespace

ordered_json account_object(const AccountListEntry& account) {
    return in_order(members_of(record_of(account)),
                    {"account_id", "main_id", "main_name", "account_kind", "name", "group", "description_text",
                     "project_label", "order_label", "process_label", "response_code", "response_texts_main",
                     "response_texts", "external_booking", "status", "bookable", "date_expiration",
                     "available_hours"});
}

ordered_json account_object(const AccountRecord& account) {
    ordered_json o = in_order(members_of(account),
                              {"account_id", "account_kind", "main_id", "name", "description_text", "project_label",
                               "order_label", "process_label", "response_code", "response_texts_main",
                               "response_texts", "external_booking", "status", "group", "bookable",
                               "date_expiration", "available_hours", "sum_passed_times"});
    if (account.account_kind != 1) {
        o["main_name"] = json_util::to_std(account.main_name.value_or(QString()));
    }
    return o;
}

ordered_json export_object(const QList<ordered_json>& accounts) {
    ordered_json file = ordered_json::object();
    // The member names are new by construction: appended directly, since the library's ordered object
    // would first look for each among all before it, which makes a large export quadratic.
    auto& members = static_cast<ordered_json::object_t::Container&>(file.get_ref<ordered_json::object_t&>());
    members.reserve(static_cast<std::size_t>(accounts.size()));
    for (int i = 0; i < accounts.size(); ++i) {
        members.emplace_back(std::to_string(i), accounts[i]);
    }
    return file;
}

std::string export_text(const QList<ordered_json>& accounts) { return json_util::dump_plain(export_object(accounts)); }

std::optional<QString> first_free_export_path(const QString& folder) {
    QDir dir(folder);
    for (int n = 1; n <= 999; ++n) {
        QString path = dir.filePath(export_file_prefix + QString::number(n) + ".json");
        if (!QFileInfo::exists(path)) {
            return path;
        }
    }
    return std::nullopt;
}

QString import_group_name(const QDate& today, const QString& file_path) {
    // The last extension only: "a.b.json" keeps "a.b".
    QString file_name = QFileInfo(file_path).fileName();
    int dot = file_name.lastIndexOf('.');
    QString base = dot > 0 ? file_name.left(dot) : file_name;
    // "," splits the folded-group list, "#" and "=" are marks of the information tables, "/" is refused
    // by the account editor in a group name.
    static const QRegularExpression reserved("[,#=/]");
    base.remove(reserved);
    return "Import_" + today.toString("dd.MM.yyyy") + "_" + base;
}

namespace {

// A refusal while reading: the language key of why, with the texts for its %1, %2, ...
struct Refused : std::runtime_error {
    explicit Refused(const QString& key_, const QStringList& args_ = {})
        : std::runtime_error(key_.toStdString()), key(key_), args(args_) {}
    QString key;
    QStringList args;
};

const ordered_json& member(const ordered_json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) {
        throw Refused("import_reason_member_missing", {key});
    }
    return *it;
}

QString text_member(const ordered_json& object, const char* key) {
    const ordered_json& value = member(object, key);
    if (!value.is_string()) {
        throw Refused("import_reason_member_not_text", {key});
    }
    return QString::fromStdString(value.get<std::string>());
}

// A text the account keeps, as the account editor's paste path takes it: one line of visible text. The
// control characters go before any check, so that no name passes its checks and then changes.
QString free_text_member(const ordered_json& object, const char* key) {
    return account_input::without_control_characters(text_member(object, key));
}

qint64 integer_member(const ordered_json& object, const char* key) {
    const ordered_json& value = member(object, key);
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            throw Refused("import_reason_member_out_of_range", {key});
        }
        return static_cast<qint64>(number);
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            throw Refused("import_reason_member_out_of_range", {key});
        }
        return number;
    }
    throw Refused("import_reason_member_not_whole_number", {key});
}

int flag_member(const ordered_json& object, const char* key) {
    qint64 value = integer_member(object, key);
    if (value != 0 && value != 1) {
        throw Refused("import_reason_member_not_flag", {key});
    }
    return static_cast<int>(value);
}

double hours_member(const ordered_json& object) {
    const ordered_json& value = member(object, "available_hours");
    if (!value.is_number()) {
        throw Refused("import_reason_member_not_number", {"available_hours"});
    }
    double hours = value.get<double>();
    if (!std::isfinite(hours) || hours < 0 || hours > account_input::max_available_hours) {
        throw Refused("import_reason_hours");
    }
    return hours;
}

QDate date_member(const ordered_json& object) {
    QString text = text_member(object, "date_expiration");
    if (text.isEmpty()) {
        return QDate(2000, 1, 1);
    }
    static const QRegularExpression form("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$");
    QRegularExpressionMatch match = form.match(text);
    QDate date;
    if (match.hasMatch()) {
        date = QDate(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    }
    if (!date.isValid()) {
        throw Refused("import_reason_date");
    }
    return date;
}

// The name with "_" and the number appended. A name near the limit of an account's texts is shortened
// before the number, at a character's boundary: a stored name longer than the account page holds would
// make every later export of it unreadable to every import.
QString numbered_name(const QString& name, int number) {
    const QString suffix = "_" + QString::number(number);
    qsizetype keep = std::min<qsizetype>(name.size(), account_input::longest_text - suffix.size());
    if (keep < name.size() && keep > 0 && name.at(keep - 1).isHighSurrogate()) {
        --keep;
    }
    return name.left(keep) + suffix;
}

// The names a main account of the file may not take: every stored account's and those the file's
// earlier main accounts took. Names only ever join while a file is read, so the first free number of a
// name never goes down and each search goes on where the last one for that name stopped: a file of many
// equal names costs no more than one search through the numbers.
class MainNames {
public:
    explicit MainNames(const QStringList& stored) : taken(stored.begin(), stored.end()) {}

    // The first free name of the form name, name_2, ... name_1000.
    QString free_name(const QString& name) {
        if (!taken.contains(name)) {
            return name;
        }
        int& number = next_number[name];
        for (number = std::max(number, 2); number <= 1000; ++number) {
            QString candidate = numbered_name(name, number);
            if (!taken.contains(candidate)) {
                return candidate;
            }
        }
        throw Refused("import_reason_no_free_name", {name});
    }
    void take(const QString& name) { taken.insert(name); }

private:
    QSet<QString> taken;
    QHash<QString, int> next_number;
};

// The account editor's checks of a new account of the mode; `taken` tells whether the name is one the
// account may not take.
void check_like_editor(const AccountRecord& record, const QString& modus, bool taken) {
    account_input::CheckedTexts texts = account_input::checked_texts(record);
    account_input::CheckInput input{modus,
                                    record.name,
                                    texts.comma_free,
                                    texts.reserved_free,
                                    // The hours were checked as a number already.
                                    "0",
                                    taken ? QStringList{record.name} : QStringList{},
                                    "english"};
    if (std::optional<QString> key = account_input::check_new_account_input(input)) {
        throw Refused(*key);
    }
}

// The name shown for a refused account: as the file holds it, on one line, and short enough for a
// small window.
QString shown_name(const ordered_json& object) {
    auto it = object.find("name");
    if (it == object.end() || !it->is_string()) {
        return QString();
    }
    QString name = account_input::without_control_characters(QString::fromStdString(it->get<std::string>()));
    constexpr int longest = 60;
    return name.size() > longest ? name.left(longest) + QString::fromUtf8("…") : name;
}

// The members the import reads; every other member of an account object is left unread.
const std::vector<std::string> read_members = {
    "account_id",     "main_id",          "account_kind",  "name",          "description_text",
    "project_label",  "order_label",      "process_label", "response_code", "response_texts_main",
    "response_texts", "external_booking", "status",        "bookable",      "date_expiration",
    "available_hours"};

// The longest a stored number is written: 17 significant digits of a double with its sign, point and
// three-digit signed exponent ("-1.2345678901234567e-308"); a 64-bit integer needs 20 characters.
constexpr std::size_t longest_number = 24;

// Each text of a file is as long at most as an account's texts can be, each number as a stored one:
// the reading ends within the first longer one, before it is built.
const json_util::TokenLimits token_limits{static_cast<std::size_t>(account_input::longest_text),
                                          longest_number};

// Why a file was refused: the failure's language key, the reason's with its texts, and the account.
struct Refusal {
    QString error_key = "import_time_accounts_failed";
    QString reason_key;
    QStringList reason_args;
    int account_number = 0;
    QString account_name;
};

// Checks and numbers the accounts of a file in file order, one at a time as they are read, until the
// first refused one.
class AccountsOfFile {
public:
    explicit AccountsOfFile(const ImportContext& context)
        : context_(context), main_names_(context.stored_names), next_id_(context.first_id) {}

    // True while the accounts so far pass.
    bool take(std::string&& member_name, ordered_json&& object) {
        Refusal refusal;
        refusal.account_number = static_cast<int>(accounts_.size()) + 1;
        try {
            // An export never writes a member name twice; a reader that kept only one of them would
            // drop an account without a word.
            if (!member_names_.insert(std::move(member_name)).second) {
                refusal.account_number = 0;
                throw Refused("import_reason_not_accounts");
            }
            // Account ids travel as int: the file's accounts must all fit below the top of that range.
            if (next_id_ > std::numeric_limits<int>::max()) {
                refusal.error_key = "account_ids_exhausted";
                refusal.account_number = 0;
                throw Refused(QString());
            }
            refusal.account_name = shown_name(object);
            accounts_.append(checked(object));
            return true;
        } catch (const Refused& refused) {
            refusal.reason_key = refused.key;
            refusal.reason_args = refused.args;
        } catch (const std::exception&) {
            refusal.reason_key = "import_reason_not_accounts";
            refusal.account_number = 0;
            refusal.account_name.clear();
        }
        refusal_ = refusal;
        return false;
    }

    const QList<AccountRecord>& accounts() const { return accounts_; }
    const std::optional<Refusal>& refusal() const { return refusal_; }

private:
    AccountRecord checked(const ordered_json& object) {
        AccountRecord record;
        record.account_kind = flag_member(object, "account_kind");
        record.name = free_text_member(object, "name");
        record.description_text =
            account_input::marker_if_blank(free_text_member(object, "description_text"));
        record.project_label = account_input::marker_if_blank(free_text_member(object, "project_label"));
        record.order_label = account_input::marker_if_blank(free_text_member(object, "order_label"));
        record.process_label = account_input::marker_if_blank(free_text_member(object, "process_label"));
        record.response_code = account_input::marker_if_blank(free_text_member(object, "response_code"));
        record.response_texts_main = flag_member(object, "response_texts_main");
        record.response_texts =
            account_input::normalise_response_texts(free_text_member(object, "response_texts"));
        record.external_booking = flag_member(object, "external_booking");
        record.bookable = flag_member(object, "bookable");
        record.available_hours = hours_member(object);
        record.status = text_member(object, "status");
        if (record.status != "open" && record.status != "closed") {
            throw Refused("import_reason_status");
        }
        record.date_expiration = date_member(object);
        record.group = context_.group;
        record.account_id = static_cast<int>(next_id_);
        record.sum_passed_times = 0.0;
        if (record.account_kind == 1) {
            current_old_main_id_ = integer_member(object, "account_id");
            record.main_id = record.account_id;
            // The file's own name is checked before it is numbered: a reserved or empty name that
            // happens to be taken must not slip through as "name_2".
            check_like_editor(record, "new_main", false);
            record.name = main_names_.free_name(record.name);
            // Two main accounts of one file are told apart as well.
            main_names_.take(record.name);
            current_main_ = record;
            sibling_names_.clear();
        } else {
            qint64 old_main_id = integer_member(object, "main_id");
            if (!current_old_main_id_ || old_main_id != *current_old_main_id_) {
                throw Refused("import_reason_sub_without_main");
            }
            record.main_id = current_main_.account_id;
            // The fields a sub-account shares with its main account, as the account editor keeps them.
            record.project_label = current_main_.project_label;
            record.order_label = current_main_.order_label;
            record.process_label = current_main_.process_label;
            record.response_code = current_main_.response_code;
            record.external_booking = current_main_.external_booking;
            record.bookable = current_main_.bookable;
            record.date_expiration = current_main_.date_expiration;
            record.available_hours = current_main_.available_hours;
            // The flag and the templates are the sub-account's own, whether or not its main account is
            // bookable; with the flag set it shows its main account's templates, as the editor stores them.
            if (record.response_texts_main == 1) {
                record.response_texts = current_main_.response_texts;
            }
            check_like_editor(record, "new_sub", sibling_names_.contains(record.name));
            sibling_names_.insert(record.name);
        }
        ++next_id_;
        return record;
    }

    const ImportContext& context_;
    MainNames main_names_;
    std::unordered_set<std::string> member_names_;
    // Wider than an id, so that the one past the top of the range can be told.
    qint64 next_id_;
    QList<AccountRecord> accounts_;
    std::optional<qint64> current_old_main_id_;
    AccountRecord current_main_;
    QSet<QString> sibling_names_;
    std::optional<Refusal> refusal_;
};

// Why a member's value was refused as soon as it began.
QString member_reason(json_util::RecordsFound found) {
    switch (found) {
        case json_util::RecordsFound::text_too_long:
            return "import_reason_member_text_too_long";
        case json_util::RecordsFound::number_too_long:
            return "import_reason_member_number_too_long";
        default:
            return "import_reason_member_nested";
    }
}

}  // namespace

QString failure_text(const ImportResult& result, const std::function<QString(const QString&)>& language_text) {
    QString text = language_text(result.error_key);
    if (result.reason_key.isEmpty()) {
        return text;
    }
    QString reason = language_text(result.reason_key);
    for (const QString& arg : result.reason_args) {
        reason = reason.arg(arg);
    }
    if (result.account_number > 0) {
        QString account = result.account_name.isEmpty()
                              ? language_text("import_refused_account").arg(result.account_number)
                              : language_text("import_refused_named_account")
                                    .arg(QString::number(result.account_number), result.account_name);
        reason = account + " " + reason;
    }
    return text + "\n\n" + reason;
}

ImportResult read_exchange_file(const QByteArray& bytes, const ImportContext& context) {
    ImportResult result;
    if (bytes.size() > max_file_bytes) {
        result.error_key = "import_file_too_large";
        return result;
    }
    result.error_key = "import_time_accounts_failed";
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        result.reason_key = "import_reason_not_json";
        return result;
    }
    // Each account is checked as soon as it is read, only the members the import reads are kept, and the
    // reading ends at the first value an export never holds, as soon as it begins: a file costs the
    // memory of the accounts it yields, however many empty or nested values it holds.
    AccountsOfFile file(context);
    json_util::RecordsRead read = json_util::parse_records(
        bytes, read_members,
        [&file](std::string&& name, ordered_json&& object) {
            return file.take(std::move(name), std::move(object));
        },
        token_limits);
    const int next_number = static_cast<int>(file.accounts().size()) + 1;
    switch (read.found) {
        case json_util::RecordsFound::not_json:
            result.reason_key = "import_reason_not_json";
            return result;
        case json_util::RecordsFound::not_object:
            result.reason_key = "import_reason_not_accounts";
            return result;
        case json_util::RecordsFound::record_not_object:
            result.reason_key = "import_reason_account_not_object";
            result.account_number = next_number;
            return result;
        case json_util::RecordsFound::nested:
        case json_util::RecordsFound::text_too_long:
        case json_util::RecordsFound::number_too_long:
            result.reason_key = member_reason(read.found);
            result.reason_args = QStringList{QString::fromStdString(read.member)};
            result.account_number = next_number;
            result.account_name = shown_name(read.partial_record);
            return result;
        case json_util::RecordsFound::stopped:
        case json_util::RecordsFound::records:
            break;
    }
    if (const std::optional<Refusal>& refusal = file.refusal()) {
        result.error_key = refusal->error_key;
        result.reason_key = refusal->reason_key;
        result.reason_args = refusal->reason_args;
        result.account_number = refusal->account_number;
        result.account_name = refusal->account_name;
        return result;
    }
    if (file.accounts().isEmpty()) {
        result.error_key = "import_no_time_accounts";
        return result;
    }
    result = ImportResult{};
    result.accounts = file.accounts();
    result.ok = true;
    return result;
}

}  // namespace account_exchange
