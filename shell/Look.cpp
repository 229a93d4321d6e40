/*
 * Prepares fonts, text lines and the icon for the program's windows. MapTypefaces only registers
 * substitutes, which Qt turns to when a family named to PointFont is absent.
 */
#include "shell/Look.h"

#include <QFile>

#include <cmath>

namespace masu::look {

void MapTypefaces() {
    QFont::insertSubstitution(kMincho, "IPAMincho");
    QFont::insertSubstitution(kPMincho, "IPAPMincho");
    QFont::insertSubstitution(kUiGothic, "IPAPGothic");
}

QFont PointFont(const char* family, double pt, bool bold) {
    QFont font(QString::fromUtf8(family));
    // Sized in pixels at 96 to the inch, whatever the display reports: 9 pt gives 12, 10 pt gives
    // 13.
    font.setPixelSize(static_cast<int>(std::lround(pt * 4.0 / 3.0)));
    font.setBold(bold);
    return font;
}

QStringList ShownLines(const std::string& text) {
    const QString source = QString::fromStdString(text);
    QStringList lines{QString()};
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c != u'\n' && c != u'\r') {
            lines.back() += c;
            continue;
        }
        lines.append(QString());
        // LF CR is one break; so is CR LF.
        const QChar next = i + 1 < source.size() ? source[i + 1] : QChar();
        // Only an unlike pair is one break: two LFs in a row leave an empty line between them.
        if ((next == u'\n' || next == u'\r') && next != c) ++i;
    }
    return lines;
}

QIcon GameIcon() {
    static const QString path = QStringLiteral(":/icon/masumeguri.png");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace masu::look
