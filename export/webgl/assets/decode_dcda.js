function DCDA(uc,ud,ic,id){var uf=new Float32Array(ud);var ii;var ii=(uc<=256)?UI8A(id):UI16A(id);var i,r=F32A(ic);for(i=0;i<ic;i++){r[i]=uf[ii[i]];}return r;}
