# An activation is imported by the function's ID and the network, optionally followed by the value
# of `auto_pin`, all separated by colons: `MORVIK_ID:NETWORK[:AUTO_PIN]`.
terraform import tivrak_morviks_activation.example 4321:STAGING
terraform import tivrak_morviks_activation.example 4321:STAGING:false
