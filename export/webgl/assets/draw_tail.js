;s++){bind(g,AB,b[s].V,p.AL.VP,3);bind(g,AB,b[s].N,p.AL.VN,3);bind(g,AB,b[s].C,p.AL.VC,4);g.bindBuffer(EAB,b[s].I);g.drawElements(g.TRIANGLES,E_DEC[s],g.UNSIGNED_SHORT,0);}}
