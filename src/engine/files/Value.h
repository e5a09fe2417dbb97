#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Value;
// Ordered, so that written property lists and iteration are deterministic.
using ValueMap = std::map<std::string, Value>;
using ValueVector = std::vector<Value>;

// One property-list value. Reading as another type converts where a text form exists
// (an integer read as a string gives "12", the string "12" read as an integer gives 12); a map or
// vector read as a scalar gives the type's zero.
class Value {
public:
    enum class Type { NONE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, MAP, VECTOR };

    Value();
    Value(int v);          // NOLINT: implicit by design, values are built inline
    Value(float v);        // NOLINT
    Value(double v);       // NOLINT
    Value(bool v);         // NOLINT
    Value(const char* v);  // NOLINT
    Value(std::string v);  // NOLINT
    Value(ValueMap v);     // NOLINT
    Value(ValueVector v);  // NOLINT
    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return _type; }
    bool isNull() const { return _type == Type::NONE; }

    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;
    // A value of another type reads as an empty map or vector.
    const ValueMap& asValueMap() const;
    const ValueVector& asValueVector() const;

    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    void copyFrom(const Value& other);

    Type _type = Type::NONE;
    union {
        int _int;
        float _float;
        double _double;
        bool _bool;
    } _number{};
    std::string _string;
    std::unique_ptr<ValueMap> _map;
    std::unique_ptr<ValueVector> _vector;
};

}  // namespace engine
