/*
 * Checks the lookups that are keyed by device code: the name from DatDatei::GetDeviceName, the
 * static DatHeader::GetEepromSize and HasOperatingInterface. A device code without an entry gives
 * an empty or zero result, and for names and EEPROM sizes it also records an assertion. Each test
 * drains the recorded assertions with TakeAssertions and checks how many there are.
 */
#include <gtest/gtest.h>

#include "alvordatdatei/datdatei.h"
#include "alvordatdatei/devid.h"
#include "testsupport.h"

namespace
{
// Builds a default DatDatei and sets only the two header fields that the name lookup reads.
wxString NameOf(int32_t dev, int32_t model)
{
    DatDatei d;
    d.m_Header.m_Device = dev;
    d.m_Header.m_Model = model;
    return d.GetDeviceName();
}
} // namespace

// Some devices name each model (Heron 1 is "Heron-MBUS") while others ignore the model; a model
// beyond a device's list gives an empty name.
TEST(DevId, NamesByDeviceAndModel)
{
    struct Case
    {
        int32_t dev;
        int32_t model;
        const char* name;
    } cases[] = {
        {DevKestrel, 0, "Kestrel"},   {DevKestrel, 7, "Kestrel"},    // name independent of the model
        {DevHeron, 0, "Heron"},       {DevHeron, 1, "Heron-MBUS"},   {DevHeron, 2, ""}, // beyond its models: empty
        {DevMerlin, 1, "Merlin-MODB"}, {DevMerlin, -1, ""},
        {DevOsprey, 1, "Osprey-MODB"}, {DevOsprey, 2, "Osprey-KNX"}, {DevOsprey, 3, ""},
        {DevWren, 0, "Wren"},         {DevFinch, 2, "Finch"},        {DevPlover, 9, "Plover"},
        {DevTern, 0, "Tern"},         {DevLinnet, 1, "Linnet"},      {DevEgret, 5, "Egret"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameOf(c.dev, c.model), c.name) << "device " << c.dev << " model " << c.model;
    // An unknown model gives an empty name without any assertion, unlike an unknown device.
    EXPECT_TRUE(TakeAssertions().empty());
}

TEST(DevId, DeviceWithoutNameIsAProgrammingError)
{
    // Each of these codes gives an empty name and exactly one wxFAIL from inside GetDeviceName.
    for (int32_t dev : {int32_t(DevKein), int32_t(Dev80), int32_t(Dev84), int32_t(0x85), int32_t(0x90)})
    {
        EXPECT_EQ(NameOf(dev, 0), "");
        const auto asserts = TakeAssertions();
        ASSERT_EQ(asserts.size(), 1u) << dev;
        EXPECT_NE(asserts[0].cond.find("Assert failure"), std::string::npos); // wxFAIL quotes it
        EXPECT_NE(asserts[0].func.find("GetDeviceName"), std::string::npos);
    }
}

TEST(DevId, EepromSizes)
{
    EXPECT_EQ(DatHeader::GetEepromSize(DevKein), 0);
    EXPECT_TRUE(TakeAssertions().empty()) << "DevKein is silent";
    EXPECT_EQ(DatHeader::GetEepromSize(Dev80), 0x8400);
    EXPECT_EQ(DatHeader::GetEepromSize(Dev83), 0x400);
    EXPECT_EQ(DatHeader::GetEepromSize(DevKestrel), 0xFFF00);
    EXPECT_EQ(DatHeader::GetEepromSize(DevHeron), 0x14000);
    EXPECT_EQ(DatHeader::GetEepromSize(DevMerlin), 0xFFF00);
    EXPECT_TRUE(TakeAssertions().empty());

    // Named devices without an EEPROM size also give 0, and they do record an assertion, unlike
    // DevKein.
    for (int32_t dev : {int32_t(DevTern), int32_t(DevEgret), int32_t(0x85)})
    {
        EXPECT_EQ(DatHeader::GetEepromSize(dev), 0);
        const auto asserts = TakeAssertions();
        ASSERT_EQ(asserts.size(), 1u) << dev;
        EXPECT_EQ(asserts[0].cond, "devId == DevKein");
    }
}

TEST(DevId, OperatingInterfaceOnlyForKestrelAndHeron)
{
    EXPECT_TRUE(HasOperatingInterface(DevKestrel));
    EXPECT_TRUE(HasOperatingInterface(DevHeron));
    // 0x12345 is not a known device code and is refused like the named ones.
    for (int32_t dev : {int32_t(DevKein), int32_t(DevMerlin), int32_t(DevTern), int32_t(DevOsprey), int32_t(0x12345)})
        EXPECT_FALSE(HasOperatingInterface(dev)) << dev;
}
