// Plain records in JSON: the one way saved data, databases, remote settings and level
// files are read and written. A struct names its members once with ENGINE_RECORD; the
// member names are the JSON keys, missing (or null) members take the struct's defaults,
// unknown members are ignored, and writing keeps the declaration order. Reading never
// throws: it gives the record or a message that says what was wrong and where.
#pragma once
#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/data/JsonLimits.h"

namespace engine {

// Either a record or the reason it could not be read.
template <class T>
class ParseResult {
  public:
    static ParseResult Success(T value) { return ParseResult(std::move(value), {}); }
    static ParseResult Failure(std::string error) { return ParseResult(std::nullopt, std::move(error)); }

    bool Ok() const { return m_value.has_value(); }
    explicit operator bool() const { return Ok(); }
    // Only meaningful when Ok().
    T& Value() & { return *m_value; }
    const T& Value() const& { return *m_value; }
    T&& Value() && { return std::move(*m_value); }
    // Empty when Ok().
    const std::string& Error() const { return m_error; }

  private:
    ParseResult(std::optional<T> value, std::string error)
        : m_value(std::move(value)), m_error(std::move(error)) {}
    std::optional<T> m_value;
    std::string m_error;
};

namespace detail {

// Raised inside a record's from_json and caught by ReadRecord; carries the dotted path of
// the member that failed ("DecorateData.CurrentLevel") and nlohmann's reason.
class RecordMemberError : public std::exception {
  public:
    RecordMemberError(std::string path, std::string reason, bool wrongType)
        : m_path(std::move(path)), m_reason(std::move(reason)), m_wrongType(wrongType) {}
    const char* what() const noexcept override { return m_reason.c_str(); }
    void Prepend(std::string_view outer) {
        m_path = m_path.empty() ? std::string(outer) : std::string(outer) + "." + m_path;
    }
    const std::string& Path() const { return m_path; }
    const std::string& Reason() const { return m_reason; }
    bool WrongType() const { return m_wrongType; }

  private:
    std::string m_path;
    std::string m_reason;
    bool m_wrongType;
};

// nlohmann prefixes its messages with "[json.exception.type_error.302] "; drop that.
std::string JsonReason(const nlohmann::json::exception& e);

template <class BasicJsonType>
void RequireObject(const BasicJsonType& j) {
    if (!j.is_object()) {
        throw RecordMemberError({}, std::string("expected an object, but is ") + j.type_name(), true);
    }
}

template <class V, class = void>
struct IsSequence : std::false_type {};
template <class V>
struct IsSequence<V, std::void_t<typename V::value_type, decltype(std::declval<V&>().push_back(
                                                             std::declval<typename V::value_type>()))>>
    : std::true_type {};

// A fractional number read into an integer is truncated; one whose whole part the integer
// cannot hold (1e20 into an int) is refused here, before the conversion, which would
// otherwise be undefined. Arrays of integers are checked element by element.
template <class V, class BasicJsonType>
void CheckIntegerRange(const BasicJsonType& j) {
    if constexpr (std::is_integral_v<V> && !std::is_same_v<V, bool>) {
        if (!j.is_number_float()) return;
        const double whole = std::trunc(j.template get<double>());
        const double low = static_cast<double>(std::numeric_limits<V>::min());
        const double high = std::ldexp(1.0, std::numeric_limits<V>::digits);  // first value past max
        if (!(whole >= low && whole < high)) {
            throw RecordMemberError({}, "number " + j.dump() + " is out of range", false);
        }
    } else if constexpr (IsSequence<V>::value && !std::is_same_v<V, std::string>) {
        if (!j.is_array()) return;
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                CheckIntegerRange<typename V::value_type>(j[i]);
            } catch (RecordMemberError& e) {
                e.Prepend(std::to_string(i));
                throw;
            }
        }
    }
}

template <class BasicJsonType, class V>
void ReadMember(const BasicJsonType& j, const char* name, V& out, const V& fallback) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) {
        out = fallback;
        return;
    }
    try {
        CheckIntegerRange<V>(*it);
        it->get_to(out);
    } catch (RecordMemberError& e) {
        e.Prepend(name);
        throw;
    } catch (const nlohmann::json::type_error& e) {
        throw RecordMemberError(name, JsonReason(e), true);
    } catch (const nlohmann::json::exception& e) {
        throw RecordMemberError(name, JsonReason(e), false);
    }
}

std::string DescribeParseError(std::string_view what, const nlohmann::json::parse_error& e);
std::string DescribeMemberError(std::string_view what, const RecordMemberError& e);

}  // namespace detail

#define ENGINE_RECORD_DETAIL_TO(m) nlohmann_json_j[#m] = nlohmann_json_t.m;
#define ENGINE_RECORD_DETAIL_FROM(m) \
    ::engine::detail::ReadMember(nlohmann_json_j, #m, nlohmann_json_t.m, nlohmann_json_default.m);

// Put inside a default-constructible struct: ENGINE_RECORD(UserDataModel, Point, Gold, Life)
#define ENGINE_RECORD(Type, ...)                                                                  \
    template <class BasicJsonType,                                                                \
              std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    friend void to_json(BasicJsonType& nlohmann_json_j, const Type& nlohmann_json_t) {            \
        nlohmann_json_j = BasicJsonType::object();                                                \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_RECORD_DETAIL_TO, __VA_ARGS__))           \
    }                                                                                             \
    template <class BasicJsonType,                                                                \
              std::enable_if_t<::nlohmann::detail::is_basic_json<BasicJsonType>::value, int> = 0> \
    friend void from_json(const BasicJsonType& nlohmann_json_j, Type& nlohmann_json_t) {          \
        ::engine::detail::RequireObject(nlohmann_json_j);                                         \
        const Type nlohmann_json_default{};                                                       \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(ENGINE_RECORD_DETAIL_FROM, __VA_ARGS__))         \
    }

// Converts an already parsed JSON value into a record.
template <class T>
ParseResult<T> ConvertRecord(const nlohmann::json& json, std::string_view what) {
    try {
        return ParseResult<T>::Success(json.get<T>());
    } catch (const detail::RecordMemberError& e) {
        return ParseResult<T>::Failure(detail::DescribeMemberError(what, e));
    } catch (const nlohmann::json::exception& e) {
        return ParseResult<T>::Failure(std::string(what) + ": " + detail::JsonReason(e));
    } catch (const std::exception& e) {
        return ParseResult<T>::Failure(std::string(what) + ": " + e.what());
    }
}

// Parses JSON text into a record. `what` names the source in messages ("user_data",
// "Database/LuckyBoard/1"). Text over the size or depth limits is refused unparsed.
template <class T>
ParseResult<T> ReadRecord(std::string_view text, std::string_view what, const JsonLimits& limits = {}) {
    nlohmann::json json;
    std::string error;
    if (!ParseJsonText(text, what, json, error, limits)) return ParseResult<T>::Failure(std::move(error));
    return ConvertRecord<T>(json, what);
}

// The record as an ordered JSON value (members in declaration order).
template <class T>
nlohmann::ordered_json ToJson(const T& record) {
    return nlohmann::ordered_json(record);
}

// JSON text of a record, members in declaration order; compact unless indent >= 0.
// Strings that are not valid UTF-8 are written with U+FFFD in place of the bad bytes.
template <class T>
std::string WriteRecord(const T& record, int indent = -1) {
    return ToJson(record).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
