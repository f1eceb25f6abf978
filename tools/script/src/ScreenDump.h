// What is on screen, as the trace shows it: the class of a scene's screen layer, and the
// visible labels and pictures of the running scene in drawing order, in top-left design points.
#pragma once

#include <string>
#include <vector>

namespace eng { class Scene; }

namespace qvscript {

// The screenName() of the GraphicsBase layer the scene holds ("Scene" when it holds none).
std::string screenClassOf(eng::Scene* scene);
// `label X Y TEXT` lines: centres, rounded.
std::vector<std::string> labelLines(eng::Scene* scene);
// `node KIND X Y W H FILE [disabled]` lines: top-left corners and on-screen sizes, rounded.
std::vector<std::string> nodeLines(eng::Scene* scene);

}  // namespace qvscript
