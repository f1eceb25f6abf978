// The named in-process broadcast. Posting is synchronous on the calling thread.
//
// Observers are keyed by (target, name): registering the same pair again adds nothing.
// An observer removed during a post is not called afterwards in that post; one added during a
// post is not called for that post.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* payload)>;

    static NotificationCenter& shared();

    void addObserver(const void* target, const std::string& name, Handler handler);
    void removeObserver(const void* target, const std::string& name);
    void removeAllObservers(const void* target);
    size_t observerCount(const std::string& name) const;

    // `payload` may be null; it is not retained beyond the post.
    void post(const std::string& name, Ref* payload = nullptr);

    // Called before every post (the runner traces "post NAME PAYLOAD").
    void setPostListener(std::function<void(const std::string& name, Ref* payload)> listener);

private:
    struct Observer {
        const void* target;
        std::string name;
        Handler handler;
        uint64_t serial;
        bool removed;
    };
    std::vector<Observer*> observers_;
    uint64_t nextSerial_ = 1;
    int postDepth_ = 0;
    std::function<void(const std::string&, Ref*)> postListener_;
    void sweep();
public:
    NotificationCenter() = default;
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;
};

}  // namespace eng
