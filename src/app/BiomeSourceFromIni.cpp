#include "app/BiomeSourceFromIni.h"

#include "chunks/BioGenSource.h"
#include "generating/BiomeGenFactory.h"
#include "support/IniFile.h"

#include <memory>
#include <utility>

ChunkSourcePtr BiomeSourceFromIni(const std::string& a_IniPath)
{
    std::string failure;
    return BiomeSourceFromIni(a_IniPath, failure);
}

ChunkSourcePtr BiomeSourceFromIni(const std::string& a_IniPath, std::string& a_Failure)
{
    a_Failure.clear();
    const std::string quotedPath = "'" + a_IniPath + "'";
    // The configuration lives only as long as the generator is being built; values that the
    // look-ups add are never written back.
    cIniFile iniFile;
    if (!iniFile.ReadFile(a_IniPath))
    {
        const std::string& reason = iniFile.GetReadFailure();
        // A reason about the content reads as a statement about the file; others say why it was not read.
        if (reason.rfind(cIniFile::NO_INI_CONTENT, 0) == 0)
        {
            a_Failure = quotedPath + " " + reason + ".";
        }
        else
        {
            a_Failure =
                "Cannot read " + quotedPath + ": " + (reason.empty() ? "unknown reason" : reason) + ".";
        }
        return {};
    }
    const int seed = ReadWorldSeed(iniFile);
    bool seedIndependent = false;
    std::unique_ptr<cBiomeGen> biomeGen = BiomeGenFromIni(iniFile, seed, seedIndependent);
    if (!biomeGen)
    {
        a_Failure = quotedPath + " configures no biome generator.";
        return {};
    }
    return std::make_shared<BioGenSource>(std::move(biomeGen));
}
