# A client certificate is imported by its ID, optionally followed by its group and contract, all
# separated by commas: `CERTIFICATE_ID[,GROUP_ID,CONTRACT_ID]`. Without them the group and the
# contract are read from the certificate's subject.
terraform import tivrak_mtlskeystore_client_certificate_third_party.example 123456
terraform import tivrak_mtlskeystore_client_certificate_third_party.example 123456,12345,ctr_1-ABCDE
