# The market truck of the four loading scenes: "Tap2" loops while it drives (one turn
# of the wheels, 0.8 s: about 300 units a second, the speed of its drives into the
# yard and the market), "Idle" plays once when it stops.
truck = character("truck")
sk = truck.skeleton("Market", scale=1.0, style="new")
truck.drive(sk, "Tap2", 0.8)
truck.settle(sk, "Idle", 1.2)
SKELETON = sk
