#pragma once

#include "occupancy/NamedLock.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace ORVELA::test
{

/** A private state folder and a lock name no other test uses. */
class NamedLockFixture : public ::testing::Test
{
protected:
    TemporaryHome home;
    juce::File folder = NamedLock::defaultFolder();
    juce::String name = "ORVELA-Test-Lock-" + juce::Uuid().toString();
};

} // namespace ORVELA::test
