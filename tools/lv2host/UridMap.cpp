/*
 * Gives out URIDs 1, 2, 3 in order of first request through a linear search, so map costs time in
 * proportion to the count of URIs and suits setup; the C callbacks come back here through their
 * handle. Zero stays unused and means none.
 */
#include "UridMap.h"

UridMap::UridMap()
    : mapData { this, [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); } },
      unmapData { this, [] (LV2_URID_Unmap_Handle handle, LV2_URID urid)
                  { return static_cast<const UridMap*> (handle)->unmap (urid); } },
      mapFeature_ { LV2_URID__map, &mapData },
      unmapFeature_ { LV2_URID__unmap, &unmapData }
{
}

LV2_URID UridMap::map (const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) (i + 1);
    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

const char* UridMap::unmap (LV2_URID urid) const
{
    // Returns null for 0 and for any number not yet given out.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}
