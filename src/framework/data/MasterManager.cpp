// The master data's flow: root master, sync with the server, tables into Heap; and Crypt.
#include "framework/data/MasterManager.h"

#include "codec/Base64.h"
#include "config/Settings.h"
#include "engine/core/JsonReader.h"
#include "log/Debug.h"
#include "save/PlayerPrefsEx.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#ifdef __EMSCRIPTEN__
#include "codec/SmallCrypto.h"
#else
#include <openssl/evp.h>
#endif

namespace Client::Framework::Dao {

// serverMode and gameMasterNamespace must be set before this runs, as the choice of loader and the
// copied namespace do not follow later changes. The other entry points call it themselves when
// there is no loader yet.
void MasterManager::Initialize() {
    if (serverMode) {
        auto server = std::make_unique<ServerDaoLoader>();
        server->tableNamespace = gameMasterNamespace;
        daoLoader = std::move(server);
    } else {
        daoLoader = std::make_unique<ResoucesDaoLoader>();
    }
    daoLoader->Initialize();
}

// Must have finished before SyncServer or LoadAll, since both work from the masterList filled
// here.
void MasterManager::LoadRootMaster(std::function<void(bool)> onLoaded) {
    Debug::Log("Master.LoadRootMater...");
    if (!daoLoader) Initialize();
    auto self = RefTo<MasterManager>();
    // The result of the download is ignored on purpose of the check below: after a failed download
    // an older local root master still serves, and only a missing file ends in false.
    daoLoader->SaveRootMaster([self, onLoaded](bool) {
        MasterManager* manager = self.get();
        // The download may end after the manager is gone, so nothing of it is touched before this
        // test.
        if (manager == nullptr) return;
        IDaoLoader& loader = *manager->daoLoader;
        if (!loader.ExistFile(manager->rootMasterName)) {
            if (onLoaded) onLoaded(false);
            return;
        }
        // The root master's class lives in the framework's namespace, not in gameMasterNamespace.
        // The Get below relies on LoadJson having called back before it returned.
        loader.LoadJson(manager->rootMasterName, [manager](const std::string& json) {
            manager->CreateHeap(manager->rootMasterName, json, "Client.Framework.Dao.Master");
        });
        // CreateHeap keeps a table that is already held, so a newly downloaded root master shows
        // up here only if Heap was emptied beforehand.
        auto root = manager->Get<Master::RootMaster>();
        manager->masterList = root ? root->GetAllRecord() : std::vector<std::shared_ptr<Master::RootMasterModel>>{};
        if (onLoaded) onLoaded(root != nullptr);
    });
}

// With an empty masterList nothing is downloaded and onSynced is still called.
void MasterManager::SyncServer(std::function<void()> onSynced, bool forceUpdate) {
    if (!daoLoader) Initialize();
    StartRoutine(SyncRoutine(std::move(onSynced), forceUpdate));
}

Engine::Routine MasterManager::SyncRoutine(std::function<void()> onSynced, bool forceUpdate) {
    // Shared with the download callbacks, so that the counter stays valid for a callback that
    // outlives this routine.
    auto loaded = std::make_shared<int>(0);
    // A copy, because the routine is suspended between frames and LoadRootMaster may replace
    // masterList meanwhile.
    const auto records = masterList;
    const int count = static_cast<int>(records.size());
    for (const auto& m : records) {
        const std::string name = m->master_name;
        if (!IsMasterName(name)) {
            // dump quotes and escapes the refused name for the log; the replace handler keeps
            // invalid UTF-8 from throwing.
            Debug::LogError("Sync Master: master name refused: " +
                            nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            // A refused name counts as finished, otherwise the wait at the end would never reach
            // count.
            ++*loaded;
            continue;
        }
        const bool exist = daoLoader->ExistFile(name);
        const std::int32_t localVersion = PlayerPrefsEx::GetInt(name + "Version", 0);
        Debug::Log(fmt::format("Sync Master: {} / ver:{} / Exist:{} / local ver:{}", name, m->version,
                               exist ? "True" : "False", localVersion));
        // With local version 3, a listed 4 is downloaded and a listed 3 is skipped if the file
        // exists. A local version above the listed one is kept too, unless forced.
        if (forceUpdate || !exist || localVersion < m->version) {
            const std::int32_t version = m->version;
            daoLoader->SaveMaster(name, [loaded, name, version](bool saved) {
                // The version is the local copy's: it moves only once the new file is in place.
                if (saved) {
                    Debug::Log("Load Master from Server:" + name);
                    PlayerPrefsEx::SetInt(name + "Version", version);
                } else {
                    Debug::LogWarning("Master[" + name + "] keeps its old copy; the next sync tries again");
                }
                // Failures count as well: the loop below waits for every download to end, not for
                // it to succeed.
                ++*loaded;
            });
            // Starts at most one download per frame without waiting for it to end, so several may
            // be in flight together.
            co_await Engine::NextFrame();
        } else {
            ++*loaded;
        }
    }
    while (*loaded < count) {
        Debug::Log(fmt::format("Loading... {} / {}", *loaded, count));
        co_await Engine::NextFrame();
    }
    if (onSynced) onSynced();
}

// Reads the local copies as they are and downloads nothing, so SyncServer has to come first if
// they are to be current.
void MasterManager::LoadAll(std::function<void()> onLoaded) {
    if (!daoLoader) Initialize();
    for (const auto& m : masterList) {
        if (!IsMasterName(m->master_name)) continue;  // refused at the sync already
        const std::string name = m->master_name;
        // name is captured by reference, so the callback must run before this pass of the loop
        // ends.
        daoLoader->LoadJson(name, [this, &name](const std::string& json) {
            if (!json.empty()) CreateHeap(name, json, gameMasterNamespace);
        });
    }
    // Says that the pass was made, not that each table was built: one without text or with
    // unusable text is simply absent from Heap.
    loaded_ = true;
    if (onLoaded) onLoaded();
}

// Every check that fails returns with Heap unchanged. Get looks tables up by the short name of
// their class, so masterName has to equal that name for the table to be found.
void MasterManager::CreateHeap(const std::string& masterName, const std::string& json, const std::string& nameSpace) {
    // A local copy may come from an earlier version of the game, which kept whatever the
    // server sent: read with the same care as a download.
    const Engine::JsonReader::Result parsed = Engine::JsonReader::Parse(json);
    if (!parsed.ok() || !parsed.value.is_array()) {
        Debug::LogError("Master[" + masterName + "] is not a JSON array (" + (parsed.ok() ? "another value" : parsed.error) +
                        "); nothing is built");
        return;
    }
    const nlohmann::json& records = parsed.value;
    // The registry is searched by the full dotted name, such as "Client.Game.Model.Master"
    // followed by "." and the master name.
    const std::string fullName = nameSpace + "." + masterName;
    Debug::Log("full path: " + fullName);
    const MasterRegistry::Factory* factory = MasterRegistry::Find(fullName);
    Debug::Assert(factory != nullptr, masterName + " Classが定義されてない、もしくはnamespaceが違います![" + fullName + "]");
    // The explicit return keeps the null factory from being dereferenced where the assertion does
    // not stop the program.
    if (factory == nullptr) return;
    Debug::Assert(static_cast<bool>(*factory), masterName + " コンストラクタの生成に失敗しました");
    if (!*factory) return;
    Debug::Log("Set:" + masterName);
    Heap& heap = Heap::Instance();
    // Tested before the factory runs, since Heap refuses a second entry under the same key and the
    // built table would be wasted.
    if (heap.HasKey(masterName)) {
        Debug::Log(fmt::format("MasterName[{0}] がすでに登録されています", masterName));
        return;
    }
    // A factory that throws on its records costs only this table; LoadAll goes on to the next one.
    try {
        heap.Set(masterName, (*factory)(records));
    } catch (const std::exception& e) {
        Debug::LogError("Master[" + masterName + "] can't be built: " + e.what());
    }
}

namespace {

// Key and IV as 16 bytes each, or false (logged, without their values) when unset.
bool CryptKeys(std::string& key, std::string& iv) {
    key = Settings::Current().masterCryptKey;
    iv = Settings::Current().masterCryptIV;
    // 16 bytes are both the AES-128 key size and the block size an IV must fill. Cipher reads that
    // many through bare pointers, so it must not be called when this fails.
    if (key.size() == 16 && iv.size() == 16) return true;
    Debug::LogError("MasterManager.Crypt: the settings masterCryptKey and masterCryptIV are not set");
    return false;
}

// One pass of AES-128-CBC without padding over whole blocks.
bool Cipher(bool encrypt, const std::string& key, const std::string& iv, const std::vector<std::uint8_t>& in,
            std::vector<std::uint8_t>& out) {
#ifdef __EMSCRIPTEN__
    // The page has no OpenSSL: the small implementation gives the same bytes.
    const auto* keyBytes = reinterpret_cast<const std::uint8_t*>(key.data());
    const auto* ivBytes = reinterpret_cast<const std::uint8_t*>(iv.data());
    return Codec::Small::Aes128Cbc(encrypt, std::span<const std::uint8_t, 16>(keyBytes, 16),
                                   std::span<const std::uint8_t, 16>(ivBytes, 16), in, out);
#else
    // The smart pointer frees the context on every return path below.
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx) return false;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, keyBytes, ivBytes, encrypt ? 1 : 0) != 1) return false;
    // With padding off, OpenSSL neither adds nor strips bytes, and the final step fails unless the
    // input is whole blocks.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    // One block more than the input, the room EVP_CipherUpdate may need; the resize at the end
    // cuts it to the bytes really written.
    out.assign(in.size() + 16, 0);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in.data(), static_cast<int>(in.size())) != 1) return false;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) return false;
    out.resize(static_cast<std::size_t>(written + last));
    return true;
#endif
}

} // namespace

std::string MasterManager::Crypt::Encrypt(const std::string& text) {
    std::string key, iv;
    if (!CryptKeys(key, iv)) return "";
    std::vector<std::uint8_t> plain(text.begin(), text.end());
    // Rounds up to whole blocks: 5 bytes become 16, 17 become 32, and 16 stay 16.
    plain.resize((plain.size() + 15) / 16 * 16, 0);  // zero padding, none when whole
    std::vector<std::uint8_t> sealed;
    if (!Cipher(true, key, iv, plain, sealed)) {
        Debug::LogError("MasterManager.Crypt: encryption failed");
        return "";
    }
    return Codec::Base64Encode(sealed);
}

// The original length is not stored, so a text of 3 characters comes back as 16, the last 13 of
// them NUL. A caller that needs the exact text must cut them off.
std::string MasterManager::Crypt::Decrypt(const std::string& cryptText) {
    std::string key, iv;
    if (!CryptKeys(key, iv)) return "";
    const auto sealed = Codec::Base64Decode(cryptText);
    // Without padding a ciphertext is a whole number of blocks, so another length cannot be
    // decrypted and is refused before the cipher runs.
    if (!sealed || sealed->size() % 16 != 0) {
        Debug::LogError("MasterManager.Crypt: not a ciphertext (Base64 of whole 16-byte blocks)");
        return "";
    }
    std::vector<std::uint8_t> plain;
    if (!Cipher(false, key, iv, *sealed, plain)) {
        Debug::LogError("MasterManager.Crypt: decryption failed");
        return "";
    }
    // The padding's zero bytes stay, as NUL characters at the end.
    return std::string(plain.begin(), plain.end());
}

} // namespace Client::Framework::Dao
