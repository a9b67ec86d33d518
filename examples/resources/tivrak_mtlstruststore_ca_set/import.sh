# A CA set is imported by its ID: `CA_SET_ID`.
terraform import tivrak_mtlstruststore_ca_set.example 12345
