/*
 * Opens the world at a path and wraps its first generator in a chunk source, or returns an empty
 * pointer with the reason made into a sentence.
 */
#include "app/BiomeSourceFromIni.h"

#include "chunks/BioGenSource.h"
#include "world/World.h"

#include <QChar>
#include <QString>

#include <memory>
#include <utility>

namespace
{

/** The world's reason as the sentence the window shows: capitalised, with a full stop. */
std::string asSentence(const std::string& a_Reason)
{
    QString sentence = QString::fromStdString(a_Reason);
    // An empty string has no first character to index; such a reason comes out as just ".".
    if (!sentence.isEmpty())
    {
        sentence[0] = sentence[0].toUpper();
    }
    return sentence.toStdString() + ".";
}

} // namespace

ChunkSourcePtr BiomeSourceFromIni(const std::string& a_IniPath)
{
    std::string failure;
    return BiomeSourceFromIni(a_IniPath, failure);
}

ChunkSourcePtr BiomeSourceFromIni(const std::string& a_IniPath, std::string& a_Failure)
{
    // Drops text from an earlier call, so non-empty means this open failed.
    a_Failure.clear();
    std::string reason;
    std::optional<World> world = World::open(a_IniPath, reason, nullptr);
    if (!world)
    {
        a_Failure = asSentence(reason);
        return {};
    }
    return std::make_shared<BioGenSource>(world->takeFirstGenerator());
}
