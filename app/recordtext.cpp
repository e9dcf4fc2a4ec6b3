/*
 * Trims blanks from texts and doubles '&' for captions, leaving the caller's string unchanged.
 */
#include "app/recordtext.h"

namespace pv {

QString TrimmedText(const QString& text)
{
    qsizetype first = 0;
    // A text of blanks only ends with first equal to last and gives "".
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

QString CaptionOf(const QString& name)
{
    QString caption = name;
    return caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace pv
