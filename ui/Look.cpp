#include "ui/Look.h"

#include <QFile>
#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace masu::ui {

namespace {

// Whether the texts MapTypefaces was given are written in Cyrillic.
bool cyrillicTexts = false;

bool WrittenInCyrillic(const Texts& texts) {
    for (const char* source : {"ゲーム(&G)", "オプション(&O)", "ヘルプ(&H)"}) {
        for (const QChar c : ToQString(texts.Translate("menu", source)))
            if (c.script() == QChar::Script_Cyrillic) return true;
    }
    return false;
}

}  // namespace

void MapTypefaces(const Texts& texts) {
    QFont::insertSubstitution(kMincho, "IPAMincho");
    QFont::insertSubstitution(kPMincho, "IPAPMincho");
    QFont::insertSubstitution(kUiGothic, "IPAPGothic");
    cyrillicTexts = WrittenInCyrillic(texts);
}

QStringList Faces(const char* family) {
    const QString own = QString::fromUtf8(family);
    if (!cyrillicTexts) return {own};
    // Mincho's Cyrillic counterpart is a serif, the UI Gothic's a sans; both
    // proportional, as Cyrillic text is set.
    if (std::strcmp(family, kUiGothic) == 0) return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"), own};
    return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"), own};
}

QFont PointFont(const char* family, double pt, bool bold) {
    QFont font(QString::fromUtf8(family));
    if (cyrillicTexts) font.setFamilies(Faces(family));
    font.setPixelSize(static_cast<int>(std::lround(pt * 4.0 / 3.0)));
    font.setBold(bold);
    return font;
}

QFont BoardFont(const char* family, double pt, bool bold) {
    QFont font = PointFont(family, pt, bold);
    // The faces of Cyrillic texts are hinted for small sizes and stay
    // smooth: unsmoothed, their thin serifs break up.
    if (!cyrillicTexts && std::strcmp(family, kMincho) == 0 && font.pixelSize() <= kLargestCrispPixels)
        font.setStyleStrategy(QFont::NoAntialias);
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
        if ((next == u'\n' || next == u'\r') && next != c) ++i;
    }
    return lines;
}

namespace {

constexpr char kLri[] = "\u2066", kRli[] = "\u2067", kFsi[] = "\u2068", kPdi[] = "\u2069";

// More than a label shows of one line, however narrow its letters.
constexpr qsizetype kLongestShownLine = 2000;

bool TurnsDirection(std::string_view name) {
    for (const QChar c : QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))) {
        switch (c.direction()) {
        case QChar::DirR: case QChar::DirAL: case QChar::DirAN: case QChar::DirLRE: case QChar::DirLRO:
        case QChar::DirRLE: case QChar::DirRLO: case QChar::DirPDF: case QChar::DirLRI: case QChar::DirRLI:
        case QChar::DirFSI: case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

int Count(std::string_view text, std::string_view mark) {
    int count = 0;
    for (std::size_t at = text.find(mark); at != std::string_view::npos; at = text.find(mark, at + 1)) ++count;
    return count;
}

// A name in isolates that its own marks cannot close or leave open: one
// opening more than it has closings, and one closing more than it has
// openings and closings. A line break ends every isolate, so each line of
// the name is isolated on its own.
std::string Isolated(std::string_view name) {
    std::string shown;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(name.find_first_of("\n\r", start), name.size());
        const std::string_view line = name.substr(start, end - start);
        if (!line.empty()) {
            const int closings = Count(line, kPdi);
            const int openings = Count(line, kLri) + Count(line, kRli) + Count(line, kFsi);
            for (int i = 0; i <= closings; ++i) shown += kFsi;
            shown += line;
            for (int i = 0; i <= closings + openings; ++i) shown += kPdi;
        }
        if (end == name.size()) return shown;
        shown += name[end];
        start = end + 1;
    }
}

// The text with every name that could turn its direction isolated.
std::string IsolateNames(const std::string& text, const std::vector<NameSpan>& names) {
    std::string shown;
    std::size_t copied = 0;  // the bytes of text already in `shown`
    for (const NameSpan& name : names) {
        const bool inside = name.at >= copied && name.at <= text.size() && name.size <= text.size() - name.at;
        if (!inside) continue;
        const std::string_view typed = std::string_view(text).substr(name.at, name.size);
        if (!TurnsDirection(typed)) continue;
        shown.append(text, copied, name.at - copied);
        shown += Isolated(typed);
        copied = name.at + name.size;
    }
    if (shown.empty()) return text;  // no name to isolate
    shown.append(text, copied);
    return shown;
}

}  // namespace

QStringList LabelLines(const std::string& text, const std::vector<NameSpan>& names) {
    QStringList lines = ShownLines(IsolateNames(text, names));
    for (QString& line : lines) {
        if (line.size() <= kLongestShownLine) continue;
        const bool splitsPair = line[kLongestShownLine - 1].isHighSurrogate();
        line.truncate(kLongestShownLine - (splitsPair ? 1 : 0));
    }
    return lines;
}

QFont MenuFont(const Texts& texts) {
    QFont font = QApplication::font();
    constexpr const char* kOptionsMenu = "オプション(&O)";
    const bool ownJapanese = texts.Translate("menu", kOptionsMenu) == kOptionsMenu;
    // Fixed-pitch by its letters: fontconfig counts IPAGothic, whose
    // Japanese is twice as wide as its Latin, as of two pitches.
    const QFontMetricsF metrics(font);
    const bool fixedPitch = metrics.horizontalAdvance(u'i') == metrics.horizontalAdvance(u'm');
    if (!ownJapanese && !fixedPitch) return font;
    font.setFamilies({QString::fromUtf8(kUiGothic)});
    return font;
}

void UseMenuFont(const Texts& texts) {
    const QFont font = MenuFont(texts);
    for (const char* kind : {"QMenuBar", "QMenu", "QMessageBox"}) QApplication::setFont(font, kind);
}

QIcon GameIcon() {
    // Reading the pictures takes a noticeable part of start-up: once the
    // program has set the application's icon, every window shares it.
    if (const QIcon shared = QGuiApplication::windowIcon(); !shared.isNull()) return shared;
    // Every size the generator draws, so each desktop picks a sharp one.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral(":/icon/masumeguri-%1.png").arg(size);
        if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
    }
    return icon;
}

}  // namespace masu::ui
