GAME SCORES
Season: myseason


Week Date G1 G2 G3 Series Avg Hdcp Total
------
9/3/96 180 301 205 585
9/10/96 0 199 212 411

