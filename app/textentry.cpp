/*
 * Looks for the first character of a typed text that Windows-1252 cannot hold and reports it
 * through the prompter.
 */
#include "app/textentry.h"

#include <string>

#include "app/prompter.h"
#include "core/cp1252.h"

namespace pv {

QString UnstorableTextMessage(const QString& text, const QString& boxName)
{
    const std::string found = FirstCharacterOutsideCp1252(text.toStdString());
    if (found.empty()) return {};
    // Both arguments are filled in one pass, so a "%2" inside boxName stays as it is.
    return QStringLiteral("%1 cannot hold the character \"%2\". Please type it without that character.   ")
        .arg(boxName, QString::fromStdString(found));
}

bool RefuseUnstorableText(const QString& text, const QString& boxName)
{
    const QString message = UnstorableTextMessage(text, boxName);
    if (message.isEmpty()) return false;
    Tell(message, QStringLiteral("Invalid Character"), Icon::Exclamation);
    return true;
}

}  // namespace pv
