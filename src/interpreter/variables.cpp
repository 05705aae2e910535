// The variable store.
#include "interpreter/variables.h"

#include "base/codepage.h"

namespace quillmox {

// Scope first, then a NUL, then the name: the separator keeps scope "AB" with name "C" apart from
// scope "A" with name "BC".
std::string TVars::Key(std::string_view name, std::string_view scope) {
    std::string key;
    key.reserve(name.size() + scope.size() + 1);
    key.append(scope).push_back('\0');
    key.append(name);
    return key;
}

// No upper-casing happens here, so the name and scope must already be in upper case to match what
// SetVariable stored.
int TVars::FindVariable(std::string_view name, std::string_view scope) const {
    auto it = index_.find(Key(name, scope));
    return it == index_.end() ? -1 : it->second;
}

int TVars::SetVariable(std::string_view name, const Value& value, std::string_view scope) {
    std::string upperName = UpperCp1251(name);
    std::string upperScope = UpperCp1251(scope);
    // One look-up finds the variable or makes its place in the index.
    const auto [it, added] = index_.try_emplace(Key(upperName, upperScope), static_cast<int>(vars_.size()));
    if (!added) {
        vars_[static_cast<std::size_t>(it->second)].Content = value;
        return it->second;
    }
    // If the push fails, the entry just added is erased, so the index never names a position vars_
    // does not hold.
    try {
        vars_.push_back(TVariables{std::move(upperName), std::move(upperScope), value});
    } catch (...) {
        index_.erase(it);
        throw;
    }
    return it->second;
}

// Popping from the back and erasing each key keeps index and deque in step; a count at or above
// Count() leaves everything.
void TVars::Truncate(int count) {
    while (static_cast<int>(vars_.size()) > count) {
        index_.erase(Key(vars_.back().Name, vars_.back().Scope));
        vars_.pop_back();
    }
}

} // namespace quillmox
