// Qt's own texts (a text box's context menu, the standard buttons of a
// dialog) in the language of the game's texts, from Qt's catalogues in its
// translations folder (Debian package qt6-translations-l10n).
#pragma once

#include <string>

namespace masu::ui {

// Loads Qt's catalogue of `language` ("ja", "pt_BR") into the running
// application, in place of one loaded before. English, Qt's own language,
// loads none, as does a language Qt has no catalogue of, whose Qt texts stay
// English. True when a catalogue was loaded.
bool TranslateQt(const std::string& language);

}  // namespace masu::ui
