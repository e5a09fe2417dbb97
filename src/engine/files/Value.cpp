/*
 * Implements a tagged value: _type says which of _number, _string, _map and _vector holds the
 * content. The as... readers switch on that tag and convert scalars, through saturatedInt towards
 * int and shortestText towards text. Copies are deep, so two values never share a map or vector,
 * while a move hands the storage over and leaves the source as NONE. UserDefault::set relies on
 * the comparison operators to decide whether a change needs saving.
 */
#include "engine/files/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Static, so that asValueMap can return a reference that outlives the call.
const ValueMap& emptyMap() {
    static const ValueMap map;
    return map;
}

const ValueVector& emptyVector() {
    static const ValueVector vector;
    return vector;
}

// The shortest text that reads back as the same number.
std::string shortestText(double v, int maxDigits) {
    char buffer[40];
    // Adds digits until the text parses back: 0.1f stops at "0.1", 0.25 at two digits. A limit of
    // 9 selects strtof, since "0.1" read as a double differs from the widened 0.1f. NaN equals
    // nothing, so it runs to the last digit count and returns that text.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, v);
        if (maxDigits > 9 ? std::strtod(buffer, nullptr) == v : std::strtof(buffer, nullptr) == float(v)) {
            break;
        }
    }
    return buffer;
}

// Stored settings are outside input: numbers beyond the int range read as its nearest end, NaN as 0.
int saturatedInt(double v) {
    // Tested first: NaN fails both comparisons below and would reach the cast, which is undefined
    // for it.
    if (std::isnan(v)) {
        return 0;
    }
    if (v <= double(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    if (v >= double(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    return int(v);
}

// Narrows what strtoll returns: "99999999999" becomes 2147483647.
int saturatedInt(long long v) {
    return int(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

Value::Value() = default;
Value::Value(int v) : _type(Type::INTEGER) {
    _number._int = v;
}
Value::Value(float v) : _type(Type::FLOAT) {
    _number._float = v;
}
Value::Value(double v) : _type(Type::DOUBLE) {
    _number._double = v;
}
Value::Value(bool v) : _type(Type::BOOLEAN) {
    _number._bool = v;
}
// A null pointer becomes an empty STRING, not NONE.
Value::Value(const char* v) : _type(Type::STRING), _string(v ? v : "") {}
Value::Value(std::string v) : _type(Type::STRING), _string(std::move(v)) {}
Value::Value(ValueMap v) : _type(Type::MAP), _map(std::make_unique<ValueMap>(std::move(v))) {}
Value::Value(ValueVector v) : _type(Type::VECTOR), _vector(std::make_unique<ValueVector>(std::move(v))) {}

Value::Value(const Value& other) {
    copyFrom(other);
}

Value::Value(Value&& other) noexcept
    : _type(other._type),
      _number(other._number),
      _string(std::move(other._string)),
      _map(std::move(other._map)),
      _vector(std::move(other._vector)) {
    // The source's map and vector pointers are null now; a MAP tag left on it would make
    // asValueMap dereference null.
    other._type = Type::NONE;
}

Value& Value::operator=(const Value& other) {
    if (this != &other) {
        // Copied before anything is overwritten: other may sit inside this value's own map, and if
        // the copy throws, this value is unchanged.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    // A self-move would otherwise end as NONE.
    if (this != &other) {
        _type = other._type;
        _number = other._number;
        _string = std::move(other._string);
        _map = std::move(other._map);
        _vector = std::move(other._vector);
        other._type = Type::NONE;
    }
    return *this;
}

Value::~Value() = default;

void Value::copyFrom(const Value& other) {
    _type = other._type;
    _number = other._number;
    _string = other._string;
    _map = other._map ? std::make_unique<ValueMap>(*other._map) : nullptr;
    _vector = other._vector ? std::make_unique<ValueVector>(*other._vector) : nullptr;
}

int Value::asInt() const {
    switch (_type) {
        case Type::INTEGER:
            return _number._int;
        case Type::FLOAT:
            return saturatedInt(double(_number._float));
        case Type::DOUBLE:
            return saturatedInt(_number._double);
        case Type::BOOLEAN:
            return _number._bool ? 1 : 0;
        case Type::STRING:
            // Parsing stops at the first character that cannot belong to a whole number: "12.7"
            // gives 12, "abc" gives 0.
            return saturatedInt(std::strtoll(_string.c_str(), nullptr, 10));
        default:
            return 0;
    }
}

float Value::asFloat() const {
    return float(asDouble());
}

double Value::asDouble() const {
    switch (_type) {
        case Type::INTEGER:
            return _number._int;
        case Type::FLOAT:
            return _number._float;
        case Type::DOUBLE:
            return _number._double;
        case Type::BOOLEAN:
            return _number._bool ? 1 : 0;
        case Type::STRING:
            return std::strtod(_string.c_str(), nullptr);
        default:
            return 0;
    }
}

bool Value::asBool() const {
    switch (_type) {
        case Type::INTEGER:
            return _number._int != 0;
        case Type::FLOAT:
            return _number._float != 0;
        case Type::DOUBLE:
            return _number._double != 0;
        case Type::BOOLEAN:
            return _number._bool;
        case Type::STRING:
            // The two words are matched exactly, other text by its number: "0.0" is false, "2" is
            // true, and "yes" is false because it parses as 0.
            return _string == "true" || (_string != "false" && std::strtod(_string.c_str(), nullptr) != 0);
        default:
            return false;
    }
}

std::string Value::asString() const {
    switch (_type) {
        case Type::INTEGER:
            return std::to_string(_number._int);
        case Type::FLOAT:
            // 9 significant digits are enough to tell any two floats apart, 17 any two doubles.
            return shortestText(_number._float, 9);
        case Type::DOUBLE:
            return shortestText(_number._double, 17);
        case Type::BOOLEAN:
            return _number._bool ? "true" : "false";
        case Type::STRING:
            return _string;
        default:
            return "";
    }
}

const ValueMap& Value::asValueMap() const {
    return _type == Type::MAP ? *_map : emptyMap();
}

const ValueVector& Value::asValueVector() const {
    return _type == Type::VECTOR ? *_vector : emptyVector();
}

// Types must match, so integer 1 differs from double 1.0, and NaN differs from itself. Maps and
// vectors compare their elements through this same operator.
bool Value::operator==(const Value& other) const {
    if (_type != other._type) {
        return false;
    }
    switch (_type) {
        case Type::NONE:
            return true;
        case Type::INTEGER:
            return _number._int == other._number._int;
        case Type::FLOAT:
            return _number._float == other._number._float;
        case Type::DOUBLE:
            return _number._double == other._number._double;
        case Type::BOOLEAN:
            return _number._bool == other._number._bool;
        case Type::STRING:
            return _string == other._string;
        case Type::MAP:
            return *_map == *other._map;
        case Type::VECTOR:
            return *_vector == *other._vector;
    }
    return false;
}

}  // namespace engine
