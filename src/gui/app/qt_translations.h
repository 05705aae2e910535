// Qt's own texts (the buttons of message boxes, the file, print, font and colour dialogs) in the
// interface language, from the translations Qt ships (Debian: qt6-translations-l10n). Without
// them Qt's texts simply stay English.
#pragma once

#include "settings/language.h"

namespace quillmox {

// Puts Qt's own texts into `language`; true when they are now in it (English always is).
bool UseQtTranslations(InterfaceLanguage language);

} // namespace quillmox
