// The unit texts CONVERT accepts, in the notation of the units library: Russian symbols (км/ч,
// кВт·ч, мм рт. ст.) become the international ones; everything else passes unchanged.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmox {

// One word of a unit text (a run of letters, '_', '°', 'µ' or '%'): as written and as the
// library reads it. Both UTF-8.
struct UnitWord {
    std::string written;
    std::string library;
};

struct LibraryUnitText {
    std::string text;            // the whole text for the library
    std::vector<UnitWord> words; // its words in order
};

// Turns a UTF-8 unit text into the library's notation, word by word; blanks at both ends are
// dropped. Words it does not know pass unchanged, for the library to judge.
LibraryUnitText ToLibraryNotation(std::string_view utf8);

// A unit the editor offers inside CONVERT's text arguments: its symbol and what it is.
struct UnitCatalogueEntry {
    const char* symbol; // UTF-8, as CONVERT accepts it
    const char* nameEn;
    const char* nameRu;
};
// The common units, international symbols first, then the Russian ones.
const std::vector<UnitCatalogueEntry>& UnitCatalogue();

} // namespace quillmox
