# A lineage is imported by its numeric ID: `LINEAGE_ID`.
terraform import tivrak_cloudcertificates_lineage.example 4321
