/*
 * Each call takes one of two paths, chosen by whether player_ is set: before arrive it edits the
 * waiting_ list, afterwards it goes straight to the player. The switch happens once and is never
 * undone. Ids whose start fails during the replay in arrive reach the caller through the next
 * takeFinished.
 */
#include "engine/audio/PendingAudio.h"

#include <algorithm>
#include <utility>

#include "engine/audio/HeadlessAudioBackend.h"

namespace engine {

void PendingAudio::arrive(std::unique_ptr<AudioBackend> player) {
    if (player_) {
        return;
    }
    player_ = player ? std::move(player) : std::make_unique<HeadlessAudioBackend>();
    for (const Waiting& w : waiting_) {
        // The caller was already told true when this play was queued, so a failure here can only
        // be reported later, as an ended id.
        if (!player_->start(w.id, w.file, w.fullPath, w.loop, w.volume)) {
            unstarted_.push_back(w.id);
        } else if (w.paused) {
            player_->pause(w.id);
        }
    }
    waiting_.clear();
}

// The pointer leads into waiting_, so it holds only until the list is next added to or erased
// from; null when the id is not waiting.
PendingAudio::Waiting* PendingAudio::find(int id) {
    const auto it =
        std::find_if(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.id == id; });
    return it == waiting_.end() ? nullptr : &*it;
}

bool PendingAudio::start(int id, const std::string& file, const std::string& fullPath, bool loop,
                         float volume) {
    if (player_) {
        return player_->start(id, file, fullPath, loop, volume);
    }
    waiting_.push_back(Waiting{id, file, fullPath, loop, volume, false});
    return true;
}

void PendingAudio::stop(int id) {
    if (player_) {
        player_->stop(id);
        return;
    }
    waiting_.erase(
        std::remove_if(waiting_.begin(), waiting_.end(), [id](const Waiting& w) { return w.id == id; }),
        waiting_.end());
}

void PendingAudio::pause(int id) {
    if (player_) {
        player_->pause(id);
    } else if (Waiting* w = find(id)) {
        w->paused = true;
    }
}

void PendingAudio::resume(int id) {
    if (player_) {
        player_->resume(id);
    } else if (Waiting* w = find(id)) {
        w->paused = false;
    }
}

void PendingAudio::setVolume(int id, float volume) {
    if (player_) {
        player_->setVolume(id, volume);
    } else if (Waiting* w = find(id)) {
        w->volume = volume;
    }
}

std::vector<int> PendingAudio::takeFinished() {
    std::vector<int> ended;
    // The swap empties unstarted_, so each failed id is reported once.
    ended.swap(unstarted_);
    if (player_) {
        for (int id : player_->takeFinished()) {
            ended.push_back(id);
        }
    }
    return ended;
}

}  // namespace engine
