// SPDX-License-Identifier: MIT
// A picture waits on top of the container stack for its bytes, which the
// host gives at once. An export that adds or closes anything else means
// that they will not come: the picture is abandoned, so that what the host
// adds next goes where it would have gone without it.
#ifndef WMLWRITER_API_PICTURES_H_
#define WMLWRITER_API_PICTURES_H_

// Pops a picture that still waits for its bytes, placed or not; nothing
// when none waits. The picture stays in its story without an image, and
// such a picture writes nothing; bytes given later are not its.
void AbandonWaitingPicture();

#endif  // WMLWRITER_API_PICTURES_H_
