#pragma once

#include <map>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/textures/SpriteFrame.h"

namespace engine {

// Named sprite frames, loaded from sprite-sheet property lists of this form:
//
//   <dict>
//     <key>frames</key>
//     <dict>
//       <key>spark_0.png</key>
//       <dict>
//         <key>frame</key>      <string>{{x,y},{w,h}}</string>   texture pixels, top-left origin
//         <key>rotated</key>    <false/>                         optional; true: stored 90 degrees clockwise
//         <key>offset</key>     <string>{x,y}</string>           optional, default {0,0}
//         <key>sourceSize</key> <string>{w,h}</string>           optional, default {w,h} of frame
//       </dict>
//       ...
//     </dict>
//     <key>metadata</key>
//     <dict>
//       <key>textureFileName</key> <string>sheet.png</string>  relative to the plist's folder
//     </dict>
//   </dict>
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Loads every frame of the sheet with its texture; false (with one log line) when the plist or
    // its texture cannot be read. A sheet already loaded is not read again.
    bool addSpriteFramesWithFile(const std::string& plist);
    // Frames of the sheet that no other sheet replaced since; the sheet's texture leaves the texture
    // cache unless another loaded sheet uses it too.
    void removeSpriteFramesFromFile(const std::string& plist);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    // nullptr and one log line when there is no frame of that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

private:
    struct Sheet {
        std::string texturePath;
        std::set<std::string> frameNames;
    };

    SpriteFrameCache() = default;

    std::map<std::string, RefPtr<SpriteFrame>> _frames;
    std::map<std::string, Sheet> _sheets;  // by the plist's full path
};

}  // namespace engine
