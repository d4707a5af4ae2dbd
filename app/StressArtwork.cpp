#include "StressArtwork.h"

#include <mutex>

// Outside any namespace, as Q_INIT_RESOURCE requires: the resources live in a static library,
// whose registration the linker would otherwise drop.
static void initCorvaneResources()
{
    Q_INIT_RESOURCE(corvane);
}

QPixmap CorvanePicture(const QString &name)
{
    static std::once_flag once;
    std::call_once(once, initCorvaneResources);
    return QPixmap(QStringLiteral(":/corvane/") + name);
}
