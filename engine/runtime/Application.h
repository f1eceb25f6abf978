// The application call-ins a game implements, and the small runner that delivers them.
#pragma once

namespace eng {

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    // Before the view exists: the graphics context the game wants (informational here).
    virtual void initGraphicsContext() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

// The process's application delegate (not owned); the backend or runner calls through it.
ApplicationDelegate* application();
void setApplication(ApplicationDelegate* delegate);

}  // namespace eng
