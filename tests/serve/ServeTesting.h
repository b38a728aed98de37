#pragma once

// Helpers of the server tests: a map server on an ephemeral port of 127.0.0.1 serving a copy of
// an example world, and the client side of its event stream.

#include "support/ToolTesting.h"

#include "render/TileGeometry.h"
#include "serve/MapServer.h"
#include "support/TempDirectory.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <httplib.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <sstream>

/** The file's bytes, empty when it cannot be read. */
inline std::string fileBytes(const std::string& a_Path)
{
    std::ifstream file(a_Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

/** Replaces the file's content, or with a_ByRename writes a new file and renames it over the old one. */
inline void writeFile(const std::string& a_Path, const std::string& a_Content, bool a_ByRename)
{
    const std::string target = a_ByRename ? a_Path + ".new" : a_Path;
    std::ofstream(target, std::ios::binary | std::ios::trunc) << a_Content;
    if (a_ByRename)
    {
        std::filesystem::rename(target, a_Path);
    }
}

inline QJsonObject parseJson(const std::string& a_Text)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(a_Text)).object();
}

/** A PNG body as a picture in QImage::Format_RGB32; null when it is not a PNG. */
inline QImage decodePng(const std::string& a_Body)
{
    const QImage image = QImage::fromData(QByteArray::fromStdString(a_Body), "PNG");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

/** A log that the server's threads write while a test reads it. */
class LockedLog : public std::ostream
{
public:
    LockedLog() : std::ostream(&m_Buffer) {}

    /** What was written so far. */
    std::string str() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_Buffer.m_Mutex);
        return m_Buffer.str();
    }

private:
    struct Buffer : std::stringbuf
    {
        // Recursive: the base class's xsputn may call overflow.
        mutable std::recursive_mutex m_Mutex;

        std::streamsize xsputn(const char* a_Text, std::streamsize a_Count) override
        {
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            return std::stringbuf::xsputn(a_Text, a_Count);
        }

        int_type overflow(int_type a_Byte) override
        {
            std::lock_guard<std::recursive_mutex> lock(m_Mutex);
            return std::stringbuf::overflow(a_Byte);
        }
    };

    Buffer m_Buffer;
};

class ServeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_WorldPath = (m_Folder.Path() / "world.ini").string();
        writeFile(m_WorldPath, fileBytes(examplePath("multistepmap")), false);
        ServeOptions options;
        options.m_WorldIni = m_WorldPath;
        options.m_Port = 0;
        options.m_Threads = 4;
        options.m_CacheMegabytes = 4;
        options.m_Palette = m_DefaultPalette;
        m_Server = std::make_unique<MapServer>(options, m_Log);
        std::string error;
        ASSERT_TRUE(m_Server->start(error)) << error;
    }

    void TearDown() override { m_Server->stop(); }

    /** A client of the server that waits long enough for a slow sanitizer build. */
    std::unique_ptr<httplib::Client> client() const
    {
        auto result = std::make_unique<httplib::Client>("127.0.0.1", m_Server->port());
        result->set_read_timeout(120, 0);
        return result;
    }

    /** GET a_Path; a failed connection yields status -1. */
    std::pair<int, std::string> get(const std::string& a_Path) const
    {
        const httplib::Result result = client()->Get(a_Path.c_str());
        return result ? std::pair<int, std::string>{result->status, result->body}
                      : std::pair<int, std::string>{-1, httplib::to_string(result.error())};
    }

    QJsonObject world() const { return parseJson(get("/api/world").second); }

    std::int64_t generation() const { return world()["generation"].toVariant().toLongLong(); }

    std::string tilePath(std::int64_t a_Generation, const TileAddress& a_Tile) const
    {
        return "/tiles/" + std::to_string(a_Generation) + "/" + std::to_string(a_Tile.m_Zoom) + "/" +
               std::to_string(a_Tile.m_X) + "/" + std::to_string(a_Tile.m_Y) + ".png";
    }

    /**
     * Follows the event stream and hands every event to a_OnEvent until it returns false; false
     * when the stream ends before.
     */
    bool
    followEvents(const std::function<bool(const std::string& a_Name, const QJsonObject& a_Data)>& a_OnEvent)
    {
        bool finished = false;
        std::string buffer;
        client()->Get("/api/events",
                      [&](const char* a_Data, std::size_t a_Length)
                      {
                          buffer.append(a_Data, a_Length);
                          for (std::size_t end = buffer.find("\n\n"); end != std::string::npos;
                               end = buffer.find("\n\n"))
                          {
                              std::istringstream block(buffer.substr(0, end));
                              buffer.erase(0, end + 2);
                              std::string line;
                              std::string name;
                              std::string data;
                              while (std::getline(block, line))
                              {
                                  if (line.rfind("event: ", 0) == 0)
                                  {
                                      name = line.substr(7);
                                  }
                                  else if (line.rfind("data: ", 0) == 0)
                                  {
                                      data = line.substr(6);
                                  }
                              }
                              if (!name.empty() && !a_OnEvent(name, parseJson(data)))
                              {
                                  finished = true;
                                  return false;
                              }
                          }
                          return true;
                      });
        return finished;
    }

    /** The server's palette for addresses that name none (serve --palette). */
    BiomePalette m_DefaultPalette = BiomePalette::Classic;
    cTempDirectory m_Folder;
    std::string m_WorldPath;
    LockedLog m_Log;
    std::unique_ptr<MapServer> m_Server;
};
