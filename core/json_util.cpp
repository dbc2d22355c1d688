#include "core/json_util.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "platform/checked_file.h"
#include "platform/readable_file.h"

namespace json_util {

static void write_plain(const ordered_json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) {
                out += ", ";
            }
            first = false;
            out += ordered_json(it.key()).dump(-1, ' ', true);
            out += ": ";
            write_plain(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) {
                out += ", ";
            }
            first = false;
            write_plain(item, out);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', true, ordered_json::error_handler_t::replace);
    }
}

std::string dump_plain(const ordered_json& value) {
    std::string out;
    write_plain(value, out);
    return out;
}

namespace {

// Builds the value as the library's own parser does, with two differences: a member joins its object in
// constant time (the library's ordered object looks for an equal key first, which makes a file of n keys
// cost n² comparisons), and nesting deeper than `max_depth` stops the parse.
class Builder {
  public:
    using string_t = ordered_json::string_t;
    using number_integer_t = ordered_json::number_integer_t;
    using number_unsigned_t = ordered_json::number_unsigned_t;
    using number_float_t = ordered_json::number_float_t;
    using binary_t = ordered_json::binary_t;

    explicit Builder(int max_depth) : max_depth_(max_depth) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(number_integer_t value) { return put(value); }
    bool number_unsigned(number_unsigned_t value) { return put(value); }
    bool number_float(number_float_t value, const string_t&) { return put(value); }
    bool string(string_t& value) { return put(std::move(value)); }
    bool binary(binary_t& value) { return put(ordered_json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(ordered_json::object()); }
    bool key(string_t& key) {
        key_ = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(ordered_json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    ordered_json take() { return std::move(root_); }

  private:
    struct Frame {
        ordered_json* value;
        // The position of each key of an object, for a key that comes twice (the last value wins, in the
        // first one's place, as with the library's parser).
        std::unordered_map<std::string, std::size_t> keys;
    };

    ordered_json* place(ordered_json&& value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& top = stack_.back();
        if (top.value->is_array()) {
            auto& array = top.value->get_ref<ordered_json::array_t&>();
            array.push_back(std::move(value));
            return &array.back();
        }
        auto& members =
            static_cast<ordered_json::object_t::Container&>(top.value->get_ref<ordered_json::object_t&>());
        auto [it, fresh] = top.keys.try_emplace(key_, members.size());
        if (!fresh) {
            members[it->second].second = std::move(value);
            return &members[it->second].second;
        }
        members.emplace_back(std::move(key_), std::move(value));
        return &members.back().second;
    }
    bool put(ordered_json&& value) {
        place(std::move(value));
        return true;
    }
    bool open(ordered_json&& empty) {
        if (static_cast<int>(stack_.size()) >= max_depth_) {
            return false;
        }
        stack_.push_back({place(std::move(empty)), {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    int max_depth_;
    ordered_json root_;
    std::string key_;
    std::vector<Frame> stack_;
};

// The reader of `parse_records`: the depth is the number of containers open, so a record's value stands
// at depth 1 and a record's member at depth 2. An event returns false to end the reading; once ended, it
// stays ended, whatever the parser still hands on.
class RecordReader {
public:
    using string_t = ordered_json::string_t;
    using number_integer_t = ordered_json::number_integer_t;
    using number_unsigned_t = ordered_json::number_unsigned_t;
    using number_float_t = ordered_json::number_float_t;
    using binary_t = ordered_json::binary_t;

    RecordReader(const std::vector<std::string>& kept, const RecordTaker& take) : kept_(kept), take_(take) {}

    bool null() { return scalar(nullptr); }
    bool boolean(bool value) { return scalar(value); }
    bool number_integer(number_integer_t value) { return scalar(value); }
    bool number_unsigned(number_unsigned_t value) { return scalar(value); }
    bool number_float(number_float_t value, const string_t&) { return scalar(value); }
    bool string(string_t& value) { return scalar(std::move(value)); }
    // JSON text holds no binary values.
    bool binary(binary_t&) { return scalar(nullptr); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& key) {
        if (ended_) {
            return false;
        }
        if (depth_ == 1) {
            name_ = std::move(key);
        } else {
            member_ = std::move(key);
        }
        at_value_ = true;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return ended_ ? false : stop(RecordsFound::not_json);
    }

    // Whether the text or number that begins now counts against the limits: the value of a member that
    // is left unread does not, since it is never built into a record; every name and kept value does.
    bool measured() const { return ended_ || !(depth_ == 2 && at_value_ && !kept(member_)); }

    // The text or number being read goes past its limit: what it is depends on where it stands.
    void too_long(RecordsFound found) {
        if (ended_) {
            return;
        }
        if (depth_ == 2 && at_value_) {
            read_.member = std::move(member_);
            read_.partial_record = std::move(record_);
            stop(found);
        } else if (depth_ == 2 || (depth_ == 1 && at_value_)) {
            stop(RecordsFound::record_not_object);
        } else {
            stop(RecordsFound::not_object);
        }
    }
    // What was read is no JSON text, whatever the parser makes of it.
    void not_json() {
        if (!ended_) {
            stop(RecordsFound::not_json);
        }
    }

    RecordsRead take_result() { return std::move(read_); }

private:
    bool scalar(ordered_json&& value) {
        if (ended_) {
            return false;
        }
        at_value_ = false;
        if (depth_ == 0) {
            return stop(RecordsFound::not_object);
        }
        if (depth_ == 1) {
            return stop(RecordsFound::record_not_object);
        }
        if (kept(member_)) {
            record_[member_] = std::move(value);
        }
        return true;
    }
    bool kept(const std::string& member) const {
        return std::find(kept_.begin(), kept_.end(), member) != kept_.end();
    }
    bool open(bool object) {
        if (ended_) {
            return false;
        }
        at_value_ = false;
        if (depth_ == 2) {
            read_.member = std::move(member_);
            read_.partial_record = std::move(record_);
            return stop(RecordsFound::nested);
        }
        if (!object) {
            return stop(depth_ == 0 ? RecordsFound::not_object : RecordsFound::record_not_object);
        }
        if (depth_ == 1) {
            record_ = ordered_json::object();
        }
        ++depth_;
        return true;
    }
    bool close() {
        if (ended_) {
            return false;
        }
        at_value_ = false;
        --depth_;
        if (depth_ == 1) {
            bool wanted = take_(std::move(name_), std::move(record_));
            record_ = nullptr;
            return wanted || stop(RecordsFound::stopped);
        }
        if (depth_ == 0) {
            read_.found = RecordsFound::records;
        }
        return true;
    }
    bool stop(RecordsFound found) {
        read_.found = found;
        ended_ = true;
        return false;
    }

    const std::vector<std::string>& kept_;
    const RecordTaker& take_;
    int depth_ = 0;
    // Whether the next token is a value (of the text, or of the member or record just named) rather than
    // a name.
    bool at_value_ = true;
    bool ended_ = false;
    RecordsRead read_;
    // The record being built, its name in the outer object, and the name of its member being read.
    ordered_json record_;
    std::string name_;
    std::string member_;
};

// Watches the bytes on their way to the parser and ends the text, for the parser, within the first text
// or number that goes past its limit and at a NUL byte (which the parser would take for the end of the
// text and so accept anything after it). The parser builds each text and number whole before it hands it
// on: without the watch, one long value would cost its whole length in memory, and a long number a
// conversion of every digit, before the reader could refuse it.
class TokenWatch {
public:
    TokenWatch(const TokenLimits& limits, RecordReader& reader) : limits_(limits), reader_(reader) {}

    bool ended() const { return ended_; }
    std::size_t bytes_seen() const { return bytes_seen_; }

    // The byte the parser has just taken.
    void see(unsigned char byte) {
        ++bytes_seen_;
        if (byte == 0) {
            return end_as_not_json();
        }
        if (in_text_) {
            see_in_text(byte);
        } else if (byte == '"') {
            in_text_ = true;
            text_measured_ = reader_.measured();
            text_length_ = 0;
            number_length_ = 0;
        } else if (std::strchr("0123456789+-.eE", byte) != nullptr) {
            if (number_length_++ == 0) {
                number_measured_ = reader_.measured();
            }
            if (number_measured_ && number_length_ > limits_.longest_number) {
                end_as_too_long(RecordsFound::number_too_long);
            }
        } else {
            number_length_ = 0;
        }
    }

private:
    void see_in_text(unsigned char byte) {
        if (hex_digits_left_ > 0) {
            --hex_digits_left_;
            return;
        }
        if (after_backslash_) {
            // The escape was counted at its backslash; "\u" has four hex digits to come.
            after_backslash_ = false;
            hex_digits_left_ = byte == 'u' ? 4 : 0;
            return;
        }
        if (byte == '"') {
            in_text_ = false;
            return;
        }
        if (byte == '\\') {
            after_backslash_ = true;
            ++text_length_;
        } else if ((byte & 0xC0) != 0x80) {
            // A UTF-8 sequence's first byte; one of four bytes is a character outside the BMP, two units.
            text_length_ += byte >= 0xF0 ? 2 : 1;
        }
        if (text_measured_ && text_length_ > limits_.longest_text) {
            end_as_too_long(RecordsFound::text_too_long);
        }
    }
    void end_as_too_long(RecordsFound found) {
        reader_.too_long(found);
        ended_ = true;
    }
    void end_as_not_json() {
        reader_.not_json();
        ended_ = true;
    }

    const TokenLimits& limits_;
    RecordReader& reader_;
    std::size_t bytes_seen_ = 0;
    bool in_text_ = false;
    // Whether the text or number being read counts against the limits.
    bool text_measured_ = true;
    bool number_measured_ = true;
    bool after_backslash_ = false;
    int hex_digits_left_ = 0;
    std::size_t text_length_ = 0;
    std::size_t number_length_ = 0;
    bool ended_ = false;
};

// The parser's input: the bytes of the text, each shown to the watch as the parser takes it, until the
// text ends or the watch ends it.
class WatchedBytes {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    WatchedBytes(const char* at, TokenWatch* watch) : at_(at), watch_(watch) {}

    reference operator*() const { return *at_; }
    WatchedBytes& operator++() {
        watch_->see(static_cast<unsigned char>(*at_));
        ++at_;
        return *this;
    }
    WatchedBytes operator++(int) {
        WatchedBytes before = *this;
        ++*this;
        return before;
    }
    bool operator==(const WatchedBytes& other) const { return at_ == other.at_ || watch_->ended(); }
    bool operator!=(const WatchedBytes& other) const { return !(*this == other); }

private:
    const char* at_;
    TokenWatch* watch_;
};

}  // namespace

RecordsRead parse_records(const QByteArray& text, const std::vector<std::string>& kept,
                          const RecordTaker& take, const TokenLimits& limits) {
    RecordReader reader(kept, take);
    TokenWatch watch(limits, reader);
    const bool parsed =
        ordered_json::sax_parse(WatchedBytes(text.constData(), &watch),
                                WatchedBytes(text.constData() + text.size(), &watch), &reader);
    RecordsRead read = reader.take_result();
    read.bytes_read = watch.bytes_seen();
    // The reader always names why it stopped; a text that ends early names nothing.
    if (!parsed && read.found == RecordsFound::records) {
        read.found = RecordsFound::not_json;
    }
    return read;
}

std::optional<ordered_json> parse(const QByteArray& text, int max_depth) {
    Builder builder(max_depth);
    if (!ordered_json::sax_parse(text.constData(), text.constData() + text.size(), &builder)) {
        return std::nullopt;
    }
    return builder.take();
}

std::optional<ordered_json> read_file(const QString& path, QString* error, int max_depth, FileKind* kind) {
    std::optional<QByteArray> text = read_regular_file(path, kMaxFileBytes, kind, error);
    if (!text) {
        return std::nullopt;
    }
    if (text->size() > kMaxFileBytes) {
        if (error) {
            *error = QString("%1 is larger than %2 bytes").arg(path).arg(kMaxFileBytes);
        }
        return std::nullopt;
    }
    auto value = parse(*text, max_depth);
    if (!value && error) {
        *error = QString("%1 is not a valid JSON file").arg(path);
    }
    return value;
}

bool write_file(const QString& path, const ordered_json& value, QString* error, bool durable, int* error_number) {
    std::string text = dump_plain(value);
    return write_whole_file(path, QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), error,
                            durable, error_number);
}

}  // namespace json_util
