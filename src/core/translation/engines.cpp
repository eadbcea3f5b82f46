/*
 * Looks up engines by exact name in the Engines table and gives their names as QString.
 */
#include "core/translation/engines.h"

#include <QLatin1StringView>

#include <algorithm>

namespace quendra {

const Engine *FindEngine(QStringView name)
{
    const auto found = std::find_if(Engines.begin(), Engines.end(), [name](const Engine &engine) {
        return name == QLatin1StringView(engine.name.data(), qsizetype(engine.name.size()));
    });
    // Points into Engines itself, as EnginePosition needs for its subtraction.
    return found == Engines.end() ? nullptr : &*found;
}

QString EngineName(const Engine &engine)
{
    return QString::fromLatin1(engine.name.data(), qsizetype(engine.name.size()));
}

}  // namespace quendra
