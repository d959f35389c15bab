// The two loaders of the master tables.
#include "framework/data/DaoLoader.h"

#include "config/Settings.h"
#include "engine/core/Application.h"
#include "engine/resource/Resources.h"
#include "framework/data/Rest.h"
#include "log/Debug.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Client::Framework::Dao {

namespace {

// A name as a log may show it, whatever it holds.
std::string Quoted(std::string_view name) {
    return nlohmann::json(std::string(name)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Why a finished request can't be written as a table, or "" when it can.
std::string Unusable(const Engine::WebRequest& request) {
    if (!request.isDone()) return "no answer in time";
    if (request.error()) return *request.error();
    if (request.responseCode() < 200 || request.responseCode() > 299)
        return "HTTP " + std::to_string(request.responseCode());
    if (request.text().empty()) return "an empty answer";
    const auto parsed = nlohmann::json::parse(request.text(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array()) return "not a JSON array";
    return "";
}

bool WriteAtomically(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace

bool IsMasterName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

ServerDaoLoader::ServerDaoLoader() {
    const std::string& server = Settings::Current().masterServer;
    if (!server.empty()) {
        RootMasterURL = server + "/dao/get_rootmaster.php";
        MasterURL = server + "/dao/get_master.php";
    }
}

void ServerDaoLoader::Initialize() { path = Engine::Application::temporaryCachePath() / "Master"; }

std::string ServerDaoLoader::GetFilePath(const std::string& fileName) { return (path / (fileName + ".json")).string(); }

bool ServerDaoLoader::ExistFile(const std::string& fileName) {
    std::error_code error;
    return IsMasterName(fileName) && std::filesystem::is_regular_file(GetFilePath(fileName), error);
}

void ServerDaoLoader::SaveRootMaster(Completed onCompleted) { Download("RootMaster", RootMasterURL, std::move(onCompleted)); }

void ServerDaoLoader::SaveMaster(const std::string& file, Completed onCompleted) {
    Download(file, MasterURL, std::move(onCompleted));
}

void ServerDaoLoader::Download(const std::string& file, const std::string& url, Completed onCompleted) {
    if (!IsMasterName(file)) {
        Debug::LogError("Master name refused: " + Quoted(file));
        if (onCompleted) onCompleted(false);
        return;
    }
    if (url.empty()) {
        Debug::LogError("No master-data server: the setting masterServer is empty");
        if (onCompleted) onCompleted(false);
        return;
    }
    const std::string address = url + "?master=" + Engine::WebRequest::FormEscape(file);
    Debug::Log("Load Master url => " + address);
    const std::filesystem::path target = GetFilePath(file);
    Rest::Instance().GET(address, [file, target, onCompleted](const WebRequestPtr& request) {
        Debug::Log("Load Master Loaded => " + request->text());
        bool saved = false;
        if (const std::string reason = Unusable(*request); !reason.empty()) {
            Debug::LogWarning("Master[" + file + "] not saved: " + reason);
        } else {
            Debug::Log("Save Local Master file => " + target.string());
            saved = WriteAtomically(target, request->text());
            if (!saved) Debug::LogError("Master[" + file + "] can't be written to " + target.string());
        }
        if (onCompleted) onCompleted(saved);
    });
}

void ServerDaoLoader::LoadJson(const std::string& masterName, Loaded onLoaded) {
    if (!ExistFile(masterName)) {
        Debug::LogWarning("Master[" + GetFilePath(masterName) + "]がありません");
        onLoaded("");
        return;
    }
    std::ifstream in(GetFilePath(masterName), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    onLoaded(text.str());
}

std::string ResoucesDaoLoader::GetFilePath(const std::string& fileName) { return path + "/" + fileName; }

bool ResoucesDaoLoader::ExistFile(const std::string& fileName) {
    return IsMasterName(fileName) && Engine::Resources::Find(GetFilePath(fileName), {".json"}).has_value();
}

void ResoucesDaoLoader::SaveRootMaster(Completed onCompleted) {
    if (onCompleted) onCompleted(ExistFile("RootMaster"));
}

void ResoucesDaoLoader::SaveMaster(const std::string& file, Completed onCompleted) {
    if (onCompleted) onCompleted(ExistFile(file));
}

void ResoucesDaoLoader::LoadJson(const std::string& masterName, Loaded onLoaded) {
    const std::string file = GetFilePath(masterName);
    auto asset = IsMasterName(masterName) ? Engine::Resources::Load<Engine::TextAsset>(file) : nullptr;
    Debug::Log("resouces Loaded:" + file);
    if (!asset) {
        Debug::LogWarning("Master[" + masterName + ".json]がありません");
        onLoaded("");
        return;
    }
    Debug::Log("Asset json:" + asset->text());
    onLoaded(asset->text());
}

} // namespace Client::Framework::Dao
