#pragma once

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <string>
#include <vector>

/**
    The URID mapping a host lends its LV2 plug-ins: each URI gets a number the first time it is asked for, from 1
    up, and keeps it. The map and unmap features point into this object, so it must outlive every instance that
    was given them. Mapping happens while plug-ins are instantiated, not while they run.
*/
class UridMap
{
public:
    UridMap();

    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    /** The urid:map and urid:unmap features, to hand to a plug-in. */
    const LV2_Feature* mapFeature() const noexcept { return &mapFeature_; }
    const LV2_Feature* unmapFeature() const noexcept { return &unmapFeature_; }

private:
    std::vector<std::string> uris;
    LV2_URID_Map mapData;
    LV2_URID_Unmap unmapData;
    LV2_Feature mapFeature_, unmapFeature_;
};
