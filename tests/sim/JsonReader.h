// A small JSON reader for the tests: reads a document into a tree, or says
// where it is not JSON. Enough to check what the simulation prints.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace masu::sim::test {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;  // a string's value, or a number as written
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;
    std::vector<std::string> keys;  // members in the order written

    const JsonValue& operator[](const std::string& key) const;
    long long Int() const { return static_cast<long long>(number); }
    // The sum of a number array's items or a number object's members.
    long long Sum() const;
};

// The document, or throws std::runtime_error naming the offset of the fault.
JsonValue ReadJson(const std::string& document);

}  // namespace masu::sim::test
