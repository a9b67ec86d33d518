# An upload is imported by its lineage and generation, optionally followed by whether warnings are
# acknowledged: `LINEAGE_ID,GENERATION_ID[,ACKNOWLEDGE_WARNINGS]`.
terraform import tivrak_cloudcertificates_upload.example 4321,8765
terraform import tivrak_cloudcertificates_upload.example 4321,8765,true
