// The resource manager: maps of named resources by kind, the pending maps
// of the loading loop, and the binding of animations and textures to
// animation players.
#include "engine/resource/ResourceManager.h"

#include <cstring>
#include <new>

#include "engine/resource/Animation.h"
#include "engine/resource/PlayerFrame.h"
#include "engine/resource/ResourceProgress.h"
#include "engine/resource/Services.h"

namespace {

// Stores resources by kind and qualified name, and loads most of them only when they are first
// asked for. Add puts an entry into the main map of its kind, or, for textures and animations
// declared as not loaded, into a pending map that LoadNextPending and LoadAllPending empty step by
// step. Find searches the main maps alone and loads an entry that has no object yet through
// LoadEntry. CreateAnimation and CreateTextureAnimation turn found resources into PlayerFrame
// records for a player. The free functions at the end forward to one shared manager, which is not
// created again once it has been destroyed.
constexpr unsigned kFirstUserMessage = 1024;

// Refuses bad kinds and names and qualifies the rest.
bool Qualify(int kind, const char* name, char (&out)[kMaxQualifiedName + 1]) {
    // The kind is tested first because callers go on to use it as an index into m_maps and
    // m_caches.
    return IsResourceKind(kind) && QualifyResourceName(out, name);
}

}  // namespace

// The object is one integer whose meaning depends on the kind: a pointer for raw data and
// animations, a handle or sample number for the rest. A wrong kind would therefore free the wrong
// thing.
void ReleaseResourceObject(int kind, ResourceObject& object) {
    if (object == 0)
        return;
    switch (kind) {
    case RESOURCE_DATA:
        FreeFileData(reinterpret_cast<void*>(object));
        break;
    case RESOURCE_TEXTURE:
        ReleaseTexture(static_cast<int>(object));
        break;
    case RESOURCE_ANIMATION:
        delete reinterpret_cast<IAnimation*>(object);
        break;
    case RESOURCE_EFFECT:
        FreeSoundEffect(static_cast<std::uint32_t>(object));
        break;
    case RESOURCE_STREAM:
        FreeSoundStream(static_cast<std::uint32_t>(object));
        break;
    default:
        break;
    }
    // Zeroed through the reference, so a second call on the same entry does nothing.
    object = 0;
}

// The parser document may come back null; ParseAnimationScript tests for that before using it.
ResourceManager::ResourceManager() : m_xml(CreateXmlDocument()) {}

ResourceManager::~ResourceManager() { ReleaseAll(); }

// Fills entry.object from one of three sources: null data reads entry.path, data with size 0 is
// itself a path and replaces entry.path, and data with a size is a block in memory. Answers 1 when
// the entry holds an object afterwards.
int ResourceManager::LoadEntry(ResourceEntry& entry, int kind, const char* qualifiedName,
                               const void* data, unsigned size) {
    // An entry that already has an object is left alone, whatever data was passed.
    if (entry.object != 0)
        return 1;
    if (!data) {
        // Without data a size means nothing; clearing it makes the call count as a file load.
        size = 0;
    } else if (size == 0) {
        entry.path = static_cast<const char*>(data);
    }
    // The tag took the place of the path, so there is nothing left to read from.
    if (entry.path == ResourceEntry::kMemoryTag)
        return 0;
    const bool fromFile = !data || size == 0;
    const char* path = entry.path.c_str();

    switch (kind) {
    case RESOURCE_DATA:
        // Raw data is read from files only: the manager would otherwise keep
        // a pointer into the caller's block.
        if (!fromFile)
            return 0;
        entry.object = reinterpret_cast<ResourceObject>(LoadFile(path, &size, false));
        break;
    case RESOURCE_TEXTURE: {
        // The file is read here, through the resource directory and the
        // packs, exactly as LoadTexture would read it.
        int handle = 0;
        if (fromFile) {
            unsigned length = 0;
            void* bytes = LoadFile(path, &length, false);
            if (bytes)
                handle = LoadTexture(bytes, length);
            FreeFileData(bytes);
        } else {
            handle = LoadTexture(data, size);
        }
        // Anything but a positive handle becomes 0, the value that marks an entry as not loaded.
        entry.object = handle > 0 ? static_cast<ResourceObject>(handle) : 0;
        break;
    }
    case RESOURCE_ANIMATION: {
        // Holds only a buffer read here. A block passed in by the caller is parsed but stays the
        // caller's to free.
        void* bytes = nullptr;
        if (fromFile) {
            bytes = LoadFile(path, &size, false);
            data = bytes;
        }
        if (data)
            entry.object = reinterpret_cast<ResourceObject>(ParseAnimationScript(qualifiedName, data, size));
        FreeFileData(bytes);
        break;
    }
    case RESOURCE_EFFECT:
        // Size 0 tells the sound functions that they are given a path, not a block.
        entry.object = fromFile ? LoadSoundEffect(path, 0) : LoadSoundEffect(data, size);
        break;
    case RESOURCE_STREAM:
        entry.object = fromFile ? CreateSoundStream(path, 0) : CreateSoundStream(data, size);
        break;
    default:
        return 0;
    }
    if (size != 0)
        entry.path = ResourceEntry::kMemoryTag;
    return entry.object != 0;
}

// Entries in the pending maps are not seen here, so a waiting texture is reported as missing until
// it is promoted.
ResourceEntry* ResourceManager::Find(int kind, const char* name) {
    char qualified[kMaxQualifiedName + 1];
    if (!Qualify(kind, name, qualified))
        return nullptr;
    // Compared exactly, like the maps: a name that differs only in case is
    // another resource.
    LookupCache& cache = m_caches[kind];
    // Each kind remembers its last successful lookup. The plain pointer stays good because the map
    // owns entries through unique_ptr, but whoever erases an entry must also clear the cache.
    if (cache.entry && cache.name == qualified)
        return cache.entry;
    const auto item = m_maps[kind].find(qualified);
    if (item == m_maps[kind].end())
        return nullptr;
    ResourceEntry& entry = *item->second;
    // First use of a registered entry: its file is read now. After a failure the entry stays in
    // the map and the caller gets null.
    if (entry.object == 0 && !LoadEntry(entry, kind, qualified, nullptr, 0))
        return nullptr;
    cache.name = qualified;
    cache.entry = &entry;
    return &entry;
}

ResourceObject ResourceManager::GetObject(int kind, const char* name) {
    const ResourceEntry* entry = Find(kind, name);
    return entry ? entry->object : 0;
}

// Takes the entry over when it answers 1, leaving the caller's pointer empty. When it answers 0,
// the caller still owns the entry and any object in it.
int ResourceManager::Add(int kind, const char* qualifiedName, std::unique_ptr<ResourceEntry>& entry,
                         int loaded) {
    if (!entry || !qualifiedName || !qualifiedName[0])
        return 0;
    // This is more than a test: Find loads an existing entry that has no object yet.
    if (IsResourceKind(kind) && Find(kind, qualifiedName)) {
        LogPrintf(LOG_INFO, "添加资源错误, 资源管理器中已存在名称为 %s 的%s资源!", qualifiedName,
                  ResourceKindLabel(kind));
        return 0;
    }
    // Only textures and animations can wait in a queue. Raw data, effects and streams go straight
    // into the main map, even when not loaded, and are read by the first Find.
    if (!loaded && (kind == RESOURCE_TEXTURE || kind == RESOURCE_ANIMATION)) {
        EntryMap& pending = kind == RESOURCE_TEXTURE ? m_pendingTextures : m_pendingAnimations;
        // A name already pending keeps its first entry; the new one is
        // dropped (it holds no object yet).
        if (pending.find(qualifiedName) == pending.end())
            pending.emplace(qualifiedName, std::move(entry));
        else
            entry.reset();
        return 1;
    }
    if (!IsResourceKind(kind)) {
        LogPrintf(LOG_INFO, "Resource type error! -> {%s}{%s}", qualifiedName, entry->path.c_str());
        return 0;
    }
    EntryMap& map = m_maps[kind];
    // The name can still be present here, because Find also answers null for an entry that failed
    // to load.
    if (map.find(qualifiedName) == map.end()) {
        map.emplace(qualifiedName, std::move(entry));
    } else {
        // The first declaration stays; the newcomer's object must not leak.
        ReleaseResourceObject(kind, entry->object);
        entry.reset();
    }
    return 1;
}

// Loads first and adds afterwards, so the entry enters the main map with its object and never
// waits in a pending map.
int ResourceManager::AddFromFile(int kind, const char* name, const void* fileOrData, unsigned size) {
    char qualified[kMaxQualifiedName + 1];
    if (!QualifyResourceName(qualified, name))
        return 0;
    auto entry = std::unique_ptr<ResourceEntry>(new (std::nothrow) ResourceEntry);
    if (entry && LoadEntry(*entry, kind, qualified, fileOrData, size) && Add(kind, qualified, entry, 1))
        return 1;
    // With a size the argument is a block of bytes, not text, and must not be printed as a file
    // name.
    const char* file = fileOrData && size == 0 ? static_cast<const char*>(fileOrData) : "";
    LogPrintf(LOG_INFO, "为 Resname = \"%s\", FileName = \"%s\" 创建资源指针时失败!", qualified, file);
    if (entry)
        ReleaseResourceObject(kind, entry->object);
    return 0;
}

void ResourceManager::ForgetCache(int kind, const std::string& name) {
    LookupCache& cache = m_caches[kind];
    // Only a cache that holds this very name is cleared; a lookup of another resource stays
    // remembered.
    if (cache.name == name) {
        cache.name.clear();
        cache.entry = nullptr;
    }
}

int ResourceManager::Remove(int kind, const char* name) {
    char qualified[kMaxQualifiedName + 1];
    if (!Qualify(kind, name, qualified))
        return 0;
    const auto item = m_maps[kind].find(qualified);
    if (item == m_maps[kind].end())
        return 0;
    // The object is released before the erase, which destroys the entry that records it.
    ReleaseResourceObject(kind, item->second->object);
    m_maps[kind].erase(item);
    ForgetCache(kind, qualified);
    return 1;
}

// Looks at the main map alone and loads nothing, so 1 means registered there, not that the file
// can be read.
int ResourceManager::Exists(int kind, const char* qualifiedName) const {
    char qualified[kMaxQualifiedName + 1];
    if (!Qualify(kind, qualifiedName, qualified))
        return 0;
    return m_maps[kind].count(qualified) != 0;
}

int ResourceManager::Contains(int kind, const char* qualifiedName) const {
    char qualified[kMaxQualifiedName + 1];
    if (!Qualify(kind, qualifiedName, qualified))
        return 0;
    if (m_maps[kind].count(qualified))
        return 1;
    // Extends the answer of Exists to the waiting entries, which lets LoadList reject a duplicate
    // before the queue is worked off.
    if (kind == RESOURCE_TEXTURE)
        return m_pendingTextures.count(qualified) != 0;
    if (kind == RESOURCE_ANIMATION)
        return m_pendingAnimations.count(qualified) != 0;
    return 0;
}

// Null for the kinds that have no queue; LoadFirstPending uses the result unchecked and so must be
// given a texture or animation kind.
ResourceManager::EntryMap* ResourceManager::PendingMapOf(ResourceManager& manager, int kind) {
    if (kind == RESOURCE_TEXTURE)
        return &manager.m_pendingTextures;
    if (kind == RESOURCE_ANIMATION)
        return &manager.m_pendingAnimations;
    return nullptr;
}

void ResourceManager::Promote(int kind, EntryMap::iterator item, EntryMap& pending) {
    EntryMap& map = m_maps[kind];
    if (map.find(item->first) == map.end()) {
        map.emplace(item->first, std::move(item->second));
    } else {
        // Added loaded under the same name while this one waited: the first
        // one in the map stays.
        ReleaseResourceObject(kind, item->second->object);
    }
    // Erasing ends the iterator, so callers must not use it after this call.
    pending.erase(item);
}

int ResourceManager::LoadFirstPending(int kind) {
    EntryMap& pending = *PendingMapOf(*this, kind);
    // The queue must not be empty here; both callers test that first.
    const auto item = pending.begin();
    if (!LoadEntry(*item->second, kind, item->first.c_str(), nullptr, 0)) {
        // Compatible with the original loader: one failure drops the rest
        // of the queue it belongs to.
        pending.clear();
        return 0;
    }
    Promote(kind, item, pending);
    return 1;
}

// Loads one entry per call, textures before animations, and answers how many still wait. With 2
// textures and 1 animation the answers are 2, 1, 0. A 0 thus means the queues are empty, whether
// or not this call loaded something, and -1 means a failure.
int ResourceManager::LoadNextPending() {
    int kind;
    if (!m_pendingTextures.empty())
        kind = RESOURCE_TEXTURE;
    else if (!m_pendingAnimations.empty())
        kind = RESOURCE_ANIMATION;
    else
        return 0;
    if (!LoadFirstPending(kind))
        return -1;
    return GetPendingCount();
}

int ResourceManager::GetPendingCount() const {
    return static_cast<int>(m_pendingTextures.size() + m_pendingAnimations.size());
}

int ResourceManager::LoadAllPending(ProgressWindow window, unsigned message, int loadAll) {
    // Progress is posted only with a window and a message number above 1024; otherwise the loading
    // runs silently.
    const bool report = window && message > kFirstUserMessage;
    // Counted before the loop because the queues shrink with each entry.
    const int total = GetPendingCount();
    if (report)
        PostLoadProgress(window, message, PROGRESS_START, 0);
    int index = 0;
    // Textures come first; a failure among them returns before the animation queue is touched, and
    // that queue keeps its entries.
    for (const int kind : {RESOURCE_TEXTURE, RESOURCE_ANIMATION}) {
        EntryMap& pending = *PendingMapOf(*this, kind);
        while (!pending.empty()) {
            if (!LoadFirstPending(kind)) {
                if (report)
                    PostLoadProgress(window, message, PROGRESS_FAILED, 0);
                return 0;
            }
            // The parameter packs the zero-based index into the high 16 bits and the total into
            // the low 16: index 2 of 5 gives 2 * 65536 + 5 = 131077.
            if (report)
                ReportLoadItem(window, message,
                           static_cast<plat::LPARAM>((static_cast<std::uint32_t>(index) << 16) |
                                                     (static_cast<std::uint32_t>(total) & 0xFFFF)));
            ++index;
        }
    }
    if (loadAll) {
        // Covers entries registered without an object. The loop starts at RESOURCE_TEXTURE, so raw
        // data still waits for its first lookup. LoadEntry changes entries but not the map, which
        // keeps the iteration valid.
        for (int kind = RESOURCE_TEXTURE; kind < kResourceKindCount; ++kind) {
            for (auto& [name, entry] : m_maps[kind]) {
                if (entry->object == 0)
                    (void)LoadEntry(*entry, kind, name.c_str(), nullptr, 0);  // failures ignored
            }
        }
    }
    if (report)
        PostLoadProgress(window, message, PROGRESS_END, 0);
    return 1;
}

// Binds a run of frames to a player. Name and range are checked before the player is cleared, so a
// call refused for those reasons leaves its present animation in place.
int ResourceManager::CreateAnimation(IFrameTarget* player, const char* name, int firstFrame,
                                     int frameCount) {
    if (!player)
        return 0;
    const ResourceEntry* entry = Find(RESOURCE_ANIMATION, name);
    const char* shown = name ? name : "(null)";
    if (!entry) {
        LogPrintf(LOG_INFO, "创建动画时在资源管理器中未找到名称为 %s 的动画资源.#1", shown);
        return 0;
    }
    if (entry->object == 0) {
        LogPrintf(LOG_INFO, "创建动画时在资源管理器中未找到名称为 %s 的动画资源.#2", shown);
        return 0;
    }
    const IAnimation& animation = *reinterpret_cast<const IAnimation*>(entry->object);
    const int n = animation.GetDeclaredFrameCount();
    if (n == 0) {
        LogPrintf(LOG_INFO, "创建动画失败, 指定名称为 %s 的动画资源帧数据为空.", shown);
        return 0;
    }
    if (firstFrame < 0 || firstFrame >= n) {
        LogPrintf(LOG_INFO, "创建动画时指定的帧超出了名称为 %s 的动画资源有效帧范围.#1", shown);
        return 0;
    }
    // Zero, a negative count or one above n stands for all n frames.
    if (frameCount <= 0 || frameCount > n)
        frameCount = n;
    // The count is not shortened to what follows firstFrame: with 10 frames, first 4 and count 0,
    // the last index would be 4 + 10 - 1 = 13, and the call is refused.
    if (firstFrame + frameCount - 1 >= n) {
        LogPrintf(LOG_INFO, "创建动画时指定的帧超出了名称为 %s 的动画资源有效帧范围.#2", shown);
        return 0;
    }

    player->Clear();
    int firstWidth = 0;
    int firstHeight = 0;
    bool haveFirst = false;
    for (int i = 0; i < frameCount; ++i) {
        const IAnimationFrame* frame = animation.GetFrame(firstFrame + i);
        if (!frame)
            continue;
        // The first frame taken supplies the box size for an animation that sets none.
        if (!haveFirst) {
            firstWidth = frame->GetWidth();
            firstHeight = frame->GetHeight();
            haveFirst = true;
        }
        // This may read the texture file now, if the entry was registered but never used.
        const ResourceEntry* texture = Find(RESOURCE_TEXTURE, frame->GetTextureName());
        if (!texture) {
            LogPrintf(LOG_INFO, "创建动画 %s 第 %d 帧时失败, 找不到纹理资源(resname=%s)!", shown, i + 1,
                      frame->HasTextureName() ? frame->GetTextureName() : "(null)");
            // Leave no half-bound animation behind.
            player->Clear();
            return 0;
        }
        PlayerFrame* record = FrameRecordPool::Acquire();
        if (!record) {
            player->Clear();
            return 0;
        }
        // Acquire can return a used record with its old contents, so it is cleared before being
        // filled.
        std::memset(record, 0, sizeof *record);
        record->method = frame->GetMethod();
        record->delay = frame->GetDelay();
        record->region.texture = static_cast<int>(texture->object);
        record->region.x = frame->GetX();
        record->region.y = frame->GetY();
        record->region.width = frame->GetWidth();
        record->region.height = frame->GetHeight();
        record->region.alpha = frame->GetAlpha();
        record->offsetX = frame->GetOffsetX();
        record->offsetY = frame->GetOffsetY();
        // A missing effect, unlike a missing texture, does not fail the binding: the frame gets 0
        // and plays no sound.
        record->effect = frame->HasEffectName()
                             ? static_cast<std::uint32_t>(GetObject(RESOURCE_EFFECT, frame->GetEffectName()))
                             : 0;
        // The player owns the record from here on, which is why the failure paths above only need
        // to clear the player.
        player->AppendFrame(record);
    }
    // Width and height fall back separately, so an animation may fix one and take the other from
    // its first bound frame.
    const int width = animation.GetWidth() != 0 ? animation.GetWidth() : firstWidth;
    const int height = animation.GetHeight() != 0 ? animation.GetHeight() : firstHeight;
    player->SetBox(width, height, animation.GetClip());
    return 1;
}

int ResourceManager::CreateTextureAnimation(IFrameTarget* player, const char* name, int x, int y,
                                            int width, int height, int offsetX, int offsetY, int alpha,
                                            int method) {
    if (!player)
        return 0;
    const ResourceEntry* entry = Find(RESOURCE_TEXTURE, name);
    if (!entry) {
        LogPrintf(LOG_INFO, "创建动画时在资源管理器中未找到名称为 %s 的纹理资源.#1", name ? name : "(null)");
        return 0;
    }
    const int handle = static_cast<int>(entry->object);
    // A width of 0 selects the full width, so the given x is dropped. The exact width is asked for
    // because the row pitch may be larger. Height and y work the same way on their own.
    if (width == 0) {
        x = 0;
        width = GetTextureWidth(handle, 1);
    }
    if (height == 0) {
        y = 0;
        height = GetTextureHeight(handle);
    }
    // The record is obtained before the player is cleared, so a shortage of memory leaves the old
    // animation showing.
    PlayerFrame* record = FrameRecordPool::Acquire();
    if (!record)
        return 0;
    player->Clear();
    // Also sets delay and effect to 0, which are not filled in below.
    std::memset(record, 0, sizeof *record);
    record->method = method;
    record->region.texture = handle;
    record->region.x = x;
    record->region.y = y;
    record->region.width = width;
    record->region.height = height;
    record->region.alpha = static_cast<std::uint8_t>(alpha);
    record->offsetX = offsetX;
    record->offsetY = offsetY;
    player->AppendFrame(record);
    // The box is the size of the drawn area, without clipping.
    player->SetBox(width, height, 0);
    return 1;
}

void ResourceManager::ReleaseResources() {
    for (int kind = 0; kind < kResourceKindCount; ++kind) {
        // Raw data buffers are freed too: the original let them leak.
        for (auto& [name, entry] : m_maps[kind])
            ReleaseResourceObject(kind, entry->object);
        m_maps[kind].clear();
        // The cache points at an entry just destroyed, so it has to be reset together with the
        // map.
        m_caches[kind] = LookupCache{};
    }
    // Waiting entries hold no object yet, so dropping them is enough.
    m_pendingTextures.clear();
    m_pendingAnimations.clear();
}

void ResourceManager::ReleaseAll() {
    // The manager stays usable after ReleaseResources alone. Without the parser document, released
    // below, no further animation can be parsed.
    ReleaseResources();
    if (m_xml) {
        m_xml->Release();
        // Set to null so that a second call, such as the one from the destructor, does not release
        // it twice.
        m_xml = nullptr;
    }
}

// [process-wide manager] -----------------------------------------------------

namespace {

ResourceManager* g_manager = nullptr;
// Set once a live manager has been destroyed; from then on GetResourceManager answers null.
bool g_ended = false;

}  // namespace

// Creates the manager on first use. A failed creation leaves g_ended false, so the next call tries
// again.
ResourceManager* GetResourceManager() {
    if (g_manager || g_ended)
        return g_manager;
    g_manager = new (std::nothrow) ResourceManager;
    if (g_manager && !g_manager->IsReady()) {
        delete g_manager;
        g_manager = nullptr;
    }
    return g_manager;
}

void DestroyResourceManager() {
    // With no manager to destroy the flag stays false, and a later call can still create one.
    if (g_manager)
        g_ended = true;
    delete g_manager;
    g_manager = nullptr;
}

int LoadResourceList(const void* source, unsigned size, const char* packPassword, int loaded) {
    ResourceManager* manager = GetResourceManager();
    // As in the functions below, no manager gives the same 0 as a failure.
    return manager ? manager->LoadList(source, size, packPassword, loaded) : 0;
}

int LoadResourceFromFile(int kind, const char* name, const void* fileOrData, unsigned size) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->AddFromFile(kind, name, fileOrData, size) : 0;
}

int LoadAllPendingResources(ProgressWindow window, unsigned message, int loadAll) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->LoadAllPending(window, message, loadAll) : 0;
}

ResourceObject GetResource(int kind, const char* name) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->GetObject(kind, name) : 0;
}

IAnimation* GetAnimation(const char* name) {
    // The animation still belongs to the manager; the pointer ends when the resource is removed or
    // the manager is destroyed.
    return reinterpret_cast<IAnimation*>(GetResource(RESOURCE_ANIMATION, name));
}

int RemoveResource(int kind, const char* name) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->Remove(kind, name) : 0;
}

int ResourceExists(int kind, const char* name) {
    ResourceManager* manager = GetResourceManager();
    return manager ? manager->Exists(kind, name) : 0;
}
