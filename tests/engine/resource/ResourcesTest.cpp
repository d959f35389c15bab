// Resources by path: files under the assets folder only, text assets, and templates.
#include "engine/resource/Resources.h"
#include "engine/resource/Template.h"

#include "engine/scene/World.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace Engine;

// Builds a small assets folder in a temporary directory, points the shared Resources root at it,
// and puts one more file just outside that root. The lookups then go through the root as game
// code's do, so a path that climbs out would reach a real file. Templates are registered by path
// in code instead, so their test needs no file on disk.
class ResourcesTest : public Testing::EngineTest {
protected:
    ResourcesTest() {
        std::filesystem::create_directories(dir / "assets" / "Texts");
        // The stream is a temporary, closed at the end of the statement, so the text is on disk
        // before a test loads it.
        std::ofstream(dir / "assets" / "Texts" / "Master.json") << R"({"a":1})";
        std::ofstream(dir / "secret.txt") << "outside";
        Resources::SetRoot(dir / "assets");
    }
    Testing::TempDir dir;
};

TEST_F(ResourcesTest, TextAssetsAreFoundByPathWithoutExtension) {
    auto master = Resources::Load<TextAsset>("Texts/Master");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->name(), "Master");
    EXPECT_EQ(master->text(), R"({"a":1})");
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Absent"), nullptr);
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Texts/Master")->size(), 1u);
}

TEST_F(ResourcesTest, PathsCannotLeaveTheAssetsFolder) {
    // With ".txt" added, both "secret" paths lead to the file the fixture wrote beside the root,
    // so an empty result means a refusal and not a missing file.
    for (const char* path : {"../secret", "Texts/../../secret", "/etc/passwd", ""})
        EXPECT_FALSE(Resources::Find(path, {".txt", ""}).has_value()) << path;
}

TEST_F(ResourcesTest, TemplatesKeepTheirIdentityAndBuildNamedClones) {
    int built = 0;
    Template::Register("Prefabs/Test/Cat", [&](GameObject& object) {
        ++built;
        object.SetTag("Cat");
    });
    auto cat = Template::Load("Prefabs/Test/Cat");
    ASSERT_NE(cat, nullptr);
    const int id = cat->instanceId();
    EXPECT_LT(id, 0);  // apart from scene objects' identities
    // Registering the path again swaps the builder but keeps the identity. The template loaded
    // earlier uses the new builder too: one Instantiate leaves built at 10, not 1 or 11, which
    // also shows that neither Register nor Load runs a builder.
    Template::Register("Prefabs/Test/Cat", [&](GameObject&) { built += 10; });
    EXPECT_EQ(Template::Load("Prefabs/Test/Cat")->instanceId(), id);

    GameObject& clone = cat->Instantiate(World::Current(), {1, 2, 3});
    EXPECT_EQ(clone.name(), "Cat(Clone)");
    EXPECT_EQ(clone.transform().localPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(built, 10);
    EXPECT_EQ(Template::Load("Prefabs/Test/Dog"), nullptr);
    // The builder holds a reference to the local counter, so it must not stay registered after the
    // test returns.
    Template::Unregister("Prefabs/Test/Cat");
    EXPECT_EQ(Template::Load("Prefabs/Test/Cat"), nullptr);
}

} // namespace
