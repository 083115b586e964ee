/*
 * A scoped enum: its values need the enum's name and do not convert to int by themselves.
 */
#pragma once

enum class PlantedRegistryKind { Server, File };
