# The main menu's play button with the sound and music switch slots.
pb = character("play_button")
sk = pb.skeleton("Play_Button", scale=1.0, style="old")
pb.idle(sk, "Idle2")
pb.press(sk, "Tap1")
SKELETON = sk
