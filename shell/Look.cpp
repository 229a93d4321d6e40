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
    font.setPixelSize(static_cast<int>(std::lround(pt * 4.0 / 3.0)));
    font.setBold(bold);
    return font;
}

QString ShownText(const std::string& text) {
    QString shown;
    shown.reserve(static_cast<qsizetype>(text.size()));
    const QString source = QString::fromStdString(text);
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == u'\n' || c == u'\r') {
            shown += QChar::LineSeparator;
            // LF CR is one break; so is CR LF.
            if (i + 1 < source.size() && source[i + 1] != c &&
                (source[i + 1] == u'\n' || source[i + 1] == u'\r'))
                ++i;
        } else {
            shown += c;
        }
    }
    return shown;
}

QIcon GameIcon() {
    static const QString path = QStringLiteral(":/icon/masumeguri.png");
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace masu::look
