#include "app/BiomeSourceFromIni.h"

#include "chunks/BioGenSource.h"
#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"

#include <memory>
#include <utility>

ChunkSourcePtr BiomeSourceFromIni(const std::string& a_IniPath)
{
    // The configuration lives only as long as the generator is being built; values that the
    // look-ups add are never written back.
    cIniFile iniFile;
    if (!iniFile.ReadFile(a_IniPath))
    {
        return {};
    }
    const int seed = ReadWorldSeed(iniFile);
    bool seedIndependent = false;
    std::unique_ptr<cBiomeGen> biomeGen = BiomeGenFromIni(iniFile, seed, seedIndependent);
    if (!biomeGen)
    {
        return {};
    }
    return std::make_shared<BioGenSource>(std::move(biomeGen));
}
