# An activation resource is imported by its lineage and the latest activation of one network, or of
# each network, staging and production: `LINEAGE_ID,ACTIVATION_ID[,ACTIVATION_ID]`.
terraform import tivrak_cloudcertificates_activation.example 4321,24680
terraform import tivrak_cloudcertificates_activation.example 4321,24680,24691
