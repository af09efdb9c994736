// Random draws on the engine's one shared generator, reseeded from the local clock.
#pragma once

namespace tt {

class MathUtil {
 public:
  // Reseeds the shared generator with the clock's tick count (its low 32 bits as a signed
  // integer), then draws from the closed range [min, max].
  static float RandomNum(float min, float max);
  // True with probability p: an integer r drawn from 0 to 99 and p * 100 > r.
  static bool isProbalilityTrue(float p);
};

}  // namespace tt
