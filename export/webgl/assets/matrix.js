// Column-major 4x4 matrices as flat arrays of 16.
function M4(){
return [1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1];
}
function M_T(O,I,XYZ){
var x=XYZ[0],y=XYZ[1],z=XYZ[2],i;
if(O!==I){for(i=0;i<12;i++){O[i]=I[i];}}
O[12]=I[0]*x+I[4]*y+I[8]*z+I[12];
O[13]=I[1]*x+I[5]*y+I[9]*z+I[13];
O[14]=I[2]*x+I[6]*y+I[10]*z+I[14];
O[15]=I[3]*x+I[7]*y+I[11]*z+I[15];
return O;
}
function M_RX(O,I,r){
var s=Math.sin(r),c=Math.cos(r),i,a,b;
if(O!==I){for(i=0;i<4;i++){O[i]=I[i];O[i+12]=I[i+12];}}
for(i=0;i<4;i++){a=I[4+i];b=I[8+i];O[4+i]=a*c+b*s;O[8+i]=b*c-a*s;}
return O;
}
function M_RY(O,I,r){
var s=Math.sin(r),c=Math.cos(r),i,a,b;
if(O!==I){for(i=0;i<4;i++){O[4+i]=I[4+i];O[i+12]=I[i+12];}}
for(i=0;i<4;i++){a=I[i];b=I[8+i];O[i]=a*c-b*s;O[8+i]=a*s+b*c;}
return O;
}
function M_P(O,fv,a,n,fr){
var f=1.0/Math.tan(fv/2),i;
for(i=0;i<16;i++){O[i]=0;}
O[0]=f/a;O[5]=f;O[10]=(fr+n)/(n-fr);O[11]=-1;O[14]=2*fr*n/(n-fr);
return O;
}
function M_I(O,I){
var a00=I[0],a01=I[1],a02=I[2],a03=I[3],a10=I[4],a11=I[5],a12=I[6],a13=I[7];
var a20=I[8],a21=I[9],a22=I[10],a23=I[11],a30=I[12],a31=I[13],a32=I[14],a33=I[15];
var b00=a00*a11-a01*a10,b01=a00*a12-a02*a10,b02=a00*a13-a03*a10,b03=a01*a12-a02*a11;
var b04=a01*a13-a03*a11,b05=a02*a13-a03*a12,b06=a20*a31-a21*a30,b07=a20*a32-a22*a30;
var b08=a20*a33-a23*a30,b09=a21*a32-a22*a31,b10=a21*a33-a23*a31,b11=a22*a33-a23*a32;
var d=b00*b11-b01*b10+b02*b09+b03*b08-b04*b07+b05*b06;
if(d===0){return null;}
d=1.0/d;
O[0]=(a11*b11-a12*b10+a13*b09)*d;O[1]=(a02*b10-a01*b11-a03*b09)*d;
O[2]=(a31*b05-a32*b04+a33*b03)*d;O[3]=(a22*b04-a21*b05-a23*b03)*d;
O[4]=(a12*b08-a10*b11-a13*b07)*d;O[5]=(a00*b11-a02*b08+a03*b07)*d;
O[6]=(a32*b02-a30*b05-a33*b01)*d;O[7]=(a20*b05-a22*b02+a23*b01)*d;
O[8]=(a10*b10-a11*b08+a13*b06)*d;O[9]=(a01*b08-a00*b10-a03*b06)*d;
O[10]=(a30*b04-a31*b02+a33*b00)*d;O[11]=(a21*b02-a20*b04-a23*b00)*d;
O[12]=(a11*b07-a10*b09-a12*b06)*d;O[13]=(a00*b09-a01*b07+a02*b06)*d;
O[14]=(a31*b01-a30*b03-a32*b00)*d;O[15]=(a20*b03-a21*b01+a22*b00)*d;
return O;
}
function M_TRP(O,I){
var i,j,t;
if(O===I){for(i=0;i<4;i++){for(j=i+1;j<4;j++){t=O[i*4+j];O[i*4+j]=O[j*4+i];O[j*4+i]=t;}}return O;}
for(i=0;i<4;i++){for(j=0;j<4;j++){O[i*4+j]=I[j*4+i];}}
return O;
}
