#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>

namespace masu::ui {

bool TranslateQt(const std::string& language) {
    static QPointer<QTranslator> loaded;  // a child of the application
    if (loaded) {
        QCoreApplication::removeTranslator(loaded);
        delete loaded;
    }
    auto* application = QCoreApplication::instance();
    const QString name = QString::fromStdString(language);
    // A catalogue's folder name, nothing that could reach another folder.
    static const QRegularExpression folderName(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?(@[a-z]+)?$"));
    if (application == nullptr || name == QLatin1String("en") || !folderName.match(name).hasMatch()) return false;
    auto translator = std::make_unique<QTranslator>(application);
    // Only this file or a less specific one of the same language (pt_BR, pt).
    if (!translator->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                          QStringLiteral("_")))
        return false;
    QCoreApplication::installTranslator(translator.get());
    loaded = translator.release();
    return true;
}

}  // namespace masu::ui
