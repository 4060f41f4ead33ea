#include "Resources.h"

#include <QFile>
#include <QString>

namespace platform {

std::optional<std::vector<uint8_t>> readResource(const std::string& path)
{
    QFile file(QString::fromStdString(":" + path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace platform
