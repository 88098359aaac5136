#pragma once
// The second ad network's video ads, default placement only. The network is set up at start
// by the build; the game only asks whether a video is ready and shows it, waiting for nothing.
namespace updraft {

class VideoAds {
public:
    virtual ~VideoAds() = default;
    // A video of the default placement is ready: a show would present it.
    virtual bool isReady() const = 0;
    // Plays a video of the default placement; nothing is reported back.
    virtual void show() = 0;
};

}  // namespace updraft
