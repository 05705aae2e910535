// The variable store: named values, by scope, addressed by index while a text runs.
#pragma once

#include "base/value.h"

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quillmox {

struct TVariables {
    std::string Name;  // upper case
    std::string Scope; // upper-case procedure name; empty for the main text
    Value Content;
};

class TVars {
public:
    // Index of the variable with exactly this name and scope, or -1.
    int FindVariable(std::string_view name, std::string_view scope) const;
    // Writes value into the variable (upper-casing name and scope), creating it when missing.
    int SetVariable(std::string_view name, const Value& value, std::string_view scope);
    const Value& ReadVariable(int index) const { return vars_[static_cast<std::size_t>(index)].Content; }
    void WriteVariable(int index, const Value& value) {
        vars_[static_cast<std::size_t>(index)].Content = value;
    }
    Value& At(int index) { return vars_[static_cast<std::size_t>(index)].Content; }
    const TVariables& Record(int index) const { return vars_[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(vars_.size()); }
    // Forgets the variables made after the first `count` (a calculator line that failed before it
    // gave them a value), so a later line naming one is refused as it would be without that line.
    void Truncate(int count);

private:
    static std::string Key(std::string_view name, std::string_view scope);

    // A deque: a variable stays where it is while others are added or forgotten after it, so
    // compiled code and procedure calls may hold its place.
    std::deque<TVariables> vars_;
    // Scope and name to index, so that long texts with many variables compile in linear time.
    std::unordered_map<std::string, int> index_;
};

} // namespace quillmox
