// The translator of Qt's own texts, one per application, replaced when the language changes.
#include "gui/app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quillmox {

bool UseQtTranslations(InterfaceLanguage language) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    const QString name = QStringLiteral("QtOwnTexts");
    auto* translator = app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly);
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    if (language == InterfaceLanguage::English) return true;
    translator = new QTranslator(app);
    translator->setObjectName(name);
    // qtbase_ru covers the message-box buttons and the dialogs of Qt's base and widgets.
    if (!translator->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace quillmox
