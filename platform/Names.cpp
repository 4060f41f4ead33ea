/*
 * Lowers and compares names through QString, so non-ASCII letters such as Cyrillic fold too; UTF-8
 * is converted in and out.
 */
#include "Names.h"

#include <QString>

namespace platform {

std::string lowerCaseName(const std::string& name) { return QString::fromUtf8(name).toLower().toUtf8().toStdString(); }

bool sameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a == b || QString::fromUtf8(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

} // namespace platform
