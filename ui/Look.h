// The game's look in Qt terms: its typefaces, fonts sized at 96 dpi, colours,
// texts and the window icon, shared by the main window and the dialogs.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "engine/Screen.h"
#include "engine/Texts.h"
#include "engine/Wording.h"

namespace masu::ui {

// The typefaces the game is designed in.
inline constexpr const char* kMincho = "ＭＳ 明朝";        // fixed-pitch Mincho
inline constexpr const char* kPMincho = "ＭＳ Ｐ明朝";     // proportional Mincho
inline constexpr const char* kUiGothic = "MS UI Gothic";   // the dialog's Gothic

// Lets the typefaces above find the IPA fonts that look like them, and
// chooses the faces the game's texts are drawn in: texts written in
// Cyrillic letters take faces designed for those first (Liberation, then
// DejaVu), since the IPA faces draw Cyrillic full-width, as wide as kanji;
// Japanese and whatever else those faces lack (a player's name) still comes
// from the IPA face. Call at start-up, before any widget is made.
void MapTypefaces(const Texts& texts = SourceTexts());

// The families a font of the given typeface asks for, in order, for the
// texts MapTypefaces was last given.
QStringList Faces(const char* family);

// A font of the given typeface whose size in points is meant at 96 dpi: it
// gets the pixel size pt * 4 / 3, so the layout does not depend on the
// desktop's font setting.
QFont PointFont(const char* family, double pt, bool bold = false);

// The squares' captions up to this pixel size (those of the inner squares,
// the start and the goal) are drawn without anti-aliasing.
inline constexpr int kLargestCrispPixels = 16;

// The font a label of the board is drawn in: PointFont, and for the
// squares' fixed-pitch Mincho at the sizes of their captions without
// anti-aliasing. With the desktop's usual slight hinting a smoothed stroke
// one device pixel high comes out grey (二 and 三 are then told apart by
// counting faint lines), and full hinting neither reaches the glyphs drawn
// at a scale nor keeps their widths. Unsmoothed, every stroke is black at
// every scale, and the glyphs keep the widths the layout gives them. The
// panels' and status lines' proportional Mincho stays smooth: its 12-pixel
// 置 of 位置 would run into one black block. Bigger text keeps its smooth
// edges too The faces of
// Cyrillic texts stay smooth at every size.
QFont BoardFont(const char* family, double pt, bool bold = false);

// Qt emboldens a font without a bold face only below this pixel size; a
// bold text at this size or above is emboldened by the game itself, by
// this stroke width around its outline, as wide as Qt's own emboldening.
inline constexpr int kOwnBoldPixels = 64;
inline qreal OwnBoldStroke(const QFont& font) { return font.pixelSize() / 24.0; }

inline QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

inline QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// The lines of a label text of the game: it breaks at LF CR, and at a lone
// LF or CR.
QStringList ShownLines(const std::string& text);

// The lines a label shows of a game text and the players' names it holds
// (where the game put them): broken as ShownLines breaks them; each name
// that holds direction marks or right-to-left letters isolated in a
// direction of its own, so that it cannot turn the fixed text around it;
// and each line cut where no label could show more of it, so that laying a
// label out costs the same however long a name is. The game's texts
// themselves stay as they are; a span that lies outside the text, or
// overlaps the one before, is no name.
QStringList LabelLines(const std::string& text, const std::vector<NameSpan>& names);

// The face of the menu bar, its menus and the message boxes (the About box
// among them): the proportional UI Gothic where the menus show the game's
// own Japanese or the desktop's default face is fixed-pitch (as Debian's
// Japanese default IPAGothic is, whose "O" of "(O)" reads as "0"); else
// the desktop's own font, untouched.
QFont MenuFont(const Texts& texts);
// Gives the menu bar, the menus and the message boxes made from now on the
// face MenuFont chooses. Call once at start-up, before the window is made.
void UseMenuFont(const Texts& texts);

// The window icon; an empty icon while the picture is not built in.
QIcon GameIcon();

}  // namespace masu::ui
