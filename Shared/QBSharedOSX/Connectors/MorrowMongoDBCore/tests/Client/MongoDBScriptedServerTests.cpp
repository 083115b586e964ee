#include <gtest/gtest.h>
TEST(MongoDBScripted, Placeholder) {}
