// A save keeps what the file's access rights and extended attributes were:
// its POSIX ACL (so the permission bits keep meaning what they meant) and its
// user.* attributes; a file without an ACL gains none from its folder.

#include <sys/stat.h>
#include <sys/xattr.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workspace/workspace_fixture.h"

namespace vt {
namespace {

using namespace test;

constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";

// An ACL as the kernel keeps it in its attribute: a version, then entries of
// tag, permission bits and id, in tag order.
std::string aclOf(std::uint16_t userObj, std::optional<std::uint32_t> namedUser, std::uint16_t groupObj,
                  std::uint16_t mask, std::uint16_t other)
{
    std::string blob;
    auto put32 = [&](std::uint32_t v) { blob.append(reinterpret_cast<const char*>(&v), 4); };
    auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        blob.append(reinterpret_cast<const char*>(&tag), 2);
        blob.append(reinterpret_cast<const char*>(&perm), 2);
        put32(id);
    };
    put32(2);
    entry(0x01, userObj, UINT32_MAX);
    if (namedUser)
        entry(0x02, 6, *namedUser);
    entry(0x04, groupObj, UINT32_MAX);
    if (namedUser)
        entry(0x10, mask, UINT32_MAX);
    entry(0x20, other, UINT32_MAX);
    return blob;
}

std::optional<std::string> attribute(const std::string& path, const char* name)
{
    std::string value(4096, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (size < 0)
        return std::nullopt;
    value.resize(static_cast<std::size_t>(size));
    return value;
}

mode_t modeOf(const std::string& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

TEST_F(WorkspaceTest, ASaveKeepsTheAclAndTheExtendedAttributes)
{
    const std::string ships = file("TShips.txt");
    // u::rw, u:nobody:rw, g::r, m::rw, o::r: the group bits show the mask.
    const std::string acl = aclOf(6, 65534, 4, 6, 4);
    if (::setxattr(ships.c_str(), kAccessAcl, acl.data(), acl.size(), 0) != 0 ||
        ::setxattr(ships.c_str(), "user.origin", "mod pack 3", 10, 0) != 0)
        GTEST_SKIP() << "the temporary folder takes no ACL or extended attributes";
    const mode_t mode = modeOf(ships);
    ASSERT_EQ(mode & 070, 060u);

    openShips();
    ws.N3Click();
    table.SetCells(0, 1, "edited");
    ws.OKBtnClick();

    ASSERT_EQ(fileBytes(ships)->substr(0, 7), "edited;");
    EXPECT_EQ(attribute(ships, kAccessAcl), acl);
    EXPECT_EQ(attribute(ships, "user.origin"), "mod pack 3");
    EXPECT_EQ(modeOf(ships), mode);
    // The backup carries them too.
    EXPECT_EQ(attribute(ships + ".old", kAccessAcl), acl);
}

TEST_F(WorkspaceTest, AFileWithoutAnAclGainsNoneFromItsFolder)
{
    const std::string ships = file("TShips.txt");
    ::chmod(ships.c_str(), 0640);
    // Files made in the folder from now on get a default ACL granting nobody
    // write access; the table had none when it was made.
    const std::string inherited = aclOf(7, 65534, 5, 7, 5);
    if (::setxattr(dir.path().c_str(), kDefaultAcl, inherited.data(), inherited.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder takes no default ACL";

    openShips();
    ws.N3Click();
    table.SetCells(0, 1, "edited");
    ws.OKBtnClick();

    ASSERT_EQ(fileBytes(ships)->substr(0, 7), "edited;");
    EXPECT_EQ(attribute(ships, kAccessAcl), std::nullopt);
    EXPECT_EQ(modeOf(ships), 0640u);
}

}  // namespace
}  // namespace vt
